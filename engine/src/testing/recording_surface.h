// A drawing surface for tests: records every drawing call with the pen, brush,
// font and text settings in force at that moment, and notes every breach of the
// object discipline (selecting or deleting what it never made, deleting a
// current or stock object, leaving an object alive or a stock object replaced).
#ifndef TRAMIX_TESTING_RECORDING_SURFACE_H
#define TRAMIX_TESTING_RECORDING_SURFACE_H

#include <map>
#include <string>
#include <vector>

#include "tramix.h"

namespace tramix::testing {

// Creation calls hand out ids and keep a description of the object behind each one, Select changes
// which id is current for its type, and drawing calls go through Record, which copies the current
// state into a new entry of calls. A breach is appended to faults and the call returns normally,
// so one run can gather several. Audit adds what can only be judged at the end, so it belongs
// after the drawing is finished and the stock objects are selected back.
class RecordingSurface : public TramixSurface {
 public:
  enum class Type { Pen, Brush, Font };
  // Fields foreign to the type keep their defaults, and a stock object has defaults throughout. An
  // entry outlives its deletion with deleted set, which lets a second delete be told from an
  // unknown id.
  struct Made {
    Type type = Type::Pen;
    PenStyle style = PenSolid;
    int width = 0;
    uint32_t colour = 0;
    std::string face;
    int height = 0;
    bool stock = false;
    bool deleted = false;
  };
  enum class Op { Rectangle, Line, Ellipse, Pixel, Text };
  // Pen, brush and font are copies, not ids, so selecting or deleting an object later does not
  // alter what an earlier call shows. A pixel or a text has its one position in both pairs of
  // coordinates.
  struct Call {
    Op op;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a line runs from (x1, y1) to (x2, y2)
    uint32_t pixelColour = 0;
    std::string text;
    Made pen, brush, font;
    uint32_t textColour = 0, textBackground = 0;
    bool transparent = false;
    TextAlign align = AlignLeftTop;
  };

  // Every text is CharWidth pixels per byte wide and TextHeight high.
  int CharWidth = 8;
  int TextHeight = 16;

  std::vector<Call> calls;
  std::vector<std::string> faults;
  // Raised by Add together with one of the three counters below, and not lowered by Delete. The
  // stock objects are not counted, so a surface nobody created anything on shows 0.
  int created = 0;
  int pens = 0, brushes = 0, fonts = 0;

  // Ids start at 100, so the stock pen, brush and font get 100, 101 and 102 and the first created
  // object 103. Record depends on each type having a current object, since its at() lookups would
  // throw otherwise.
  RecordingSurface() {
    current_[Type::Pen] = Stock(Type::Pen);
    current_[Type::Brush] = Stock(Type::Brush);
    current_[Type::Font] = Stock(Type::Font);
  }

  // Faults so far, plus objects still alive and stock objects not current.
  std::vector<std::string> Audit() const {
    // Works on a copy, so calling it twice does not report the same leftovers twice.
    std::vector<std::string> all = faults;
    for (const auto &[id, made] : objects_) {
      if (!made.stock && !made.deleted) all.push_back("object " + std::to_string(id) + " never deleted");
      // A created object left selected shows up twice: pen 103 still current gives "object 103
      // never deleted" and "stock object 100 not restored".
      if (made.stock && current_.at(made.type) != id) all.push_back("stock object " + std::to_string(id) + " not restored");
    }
    return all;
  }

  std::vector<Call> Of(Op op) const {
    std::vector<Call> out;
    for (const Call &c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }

  Object CreatePen(PenStyle style, int width, uint32_t colour) override {
    Made m;
    m.type = Type::Pen;
    m.style = style;
    m.width = width;
    m.colour = colour;
    return Add(m);
  }
  Object CreateSolidBrush(uint32_t colour) override {
    Made m;
    m.type = Type::Brush;
    m.colour = colour;
    return Add(m);
  }
  Object CreateFont(const char *faceName, int height) override {
    Made m;
    m.type = Type::Font;
    m.face = faceName != nullptr ? faceName : "";
    m.height = height;
    return Add(m);
  }
  Object Select(Object object) override {
    auto it = objects_.find(object);
    // A refused select leaves the current object in place and returns 0, which is no id of this
    // surface. Selecting that 0 back later adds a second fault.
    if (it == objects_.end() || it->second.deleted) {
      faults.push_back("select of unknown or deleted object " + std::to_string(object));
      return 0;
    }
    Object previous = current_[it->second.type];
    current_[it->second.type] = object;
    return previous;
  }
  // The order of the tests decides the wording: a stock object that is also current is reported as
  // stock. A refused delete leaves the object alive, so a pen deleted while current is also
  // reported by Audit unless it is deselected and deleted afterwards.
  void Delete(Object object) override {
    auto it = objects_.find(object);
    if (it == objects_.end()) {
      faults.push_back("delete of unknown object " + std::to_string(object));
    } else if (it->second.stock) {
      faults.push_back("delete of stock object " + std::to_string(object));
    } else if (it->second.deleted) {
      faults.push_back("double delete of " + std::to_string(object));
    } else if (current_[it->second.type] == object) {
      faults.push_back("delete of current object " + std::to_string(object));
    } else {
      it->second.deleted = true;
    }
  }
  void Rectangle(int left, int top, int right, int bottom) override {
    Record(Op::Rectangle, left, top, right, bottom);
  }
  void MoveTo(int x, int y) override {
    x_ = x;
    y_ = y;
  }
  // The end becomes the next start: MoveTo(0, 0), LineTo(5, 0), LineTo(5, 5) records (0, 0) to (5,
  // 0), then (5, 0) to (5, 5). MoveTo alone records nothing.
  void LineTo(int x, int y) override {
    Record(Op::Line, x_, y_, x, y);
    x_ = x;
    y_ = y;
  }
  void Ellipse(int left, int top, int right, int bottom) override {
    Record(Op::Ellipse, left, top, right, bottom);
  }
  void SetPixel(int x, int y, uint32_t colour) override {
    Record(Op::Pixel, x, y, x, y).pixelColour = colour;
  }
  void TextExtent(const char *, int length, int *width, int *height) override {
    *width = length * CharWidth;
    *height = TextHeight;
  }
  void TextOut(int x, int y, const char *text, int length) override {
    Record(Op::Text, x, y, x, y).text.assign(text, static_cast<std::size_t>(length));
  }
  void SetTextColour(uint32_t colour) override { textColour_ = colour; }
  void SetTextBackground(uint32_t colour) override { textBackground_ = colour; }
  void SetTransparentBackground() override { transparent_ = true; }
  void SetTextAlign(TextAlign align) override { align_ = align; }

 private:
  Object Add(const Made &m) {
    const Object id = next_++;
    objects_[id] = m;
    ++created;
    ++(m.type == Type::Pen ? pens : m.type == Type::Brush ? brushes : fonts);
    return id;
  }
  Object Stock(Type type) {
    Made m;
    m.type = type;
    m.stock = true;
    const Object id = next_++;
    objects_[id] = m;
    return id;
  }
  // The reference points into calls and is good only until the next call is recorded, so callers
  // fill in their extra field at once.
  Call &Record(Op op, int x1, int y1, int x2, int y2) {
    Call c;
    c.op = op;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.pen = objects_.at(current_.at(Type::Pen));
    c.brush = objects_.at(current_.at(Type::Brush));
    c.font = objects_.at(current_.at(Type::Font));
    c.textColour = textColour_;
    c.textBackground = textBackground_;
    c.transparent = transparent_;
    c.align = align_;
    calls.push_back(c);
    return calls.back();
  }

  std::map<Object, Made> objects_;
  std::map<Type, Object> current_;
  Object next_ = 100;
  int x_ = 0, y_ = 0;
  uint32_t textColour_ = 0, textBackground_ = 0;
  bool transparent_ = false;
  TextAlign align_ = AlignLeftTop;
};

}  // namespace tramix::testing

#endif
