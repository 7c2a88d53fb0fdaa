/*
 * Lists the relations the engine finds in a figure, grouped by how far they hold, and highlights
 * the objects of the one clicked. Search records the figure and marks the list stale; Start begins
 * the engine's search at once if the dock is visible, else when it is next shown. A timer then
 * calls Step until the engine has finished, and Fill rebuilds the list from the results.
 */
#include "properties.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <tramix_qt.h>

namespace tramixw {

namespace {

QString Text(const unsigned char *counted) {
  // The first byte is the length and the characters follow: 3, 'a', 'b', 'c' reads as "abc".
  return tramix::FromWindows1252(QByteArrayView(reinterpret_cast<const char *>(counted + 1), counted[0]));
}

// The relation's counted list of names as the engine takes it back.
QByteArray Names(const unsigned char *list) {
  const unsigned char *at = list + 1;
  // Steps over each length byte and its characters to find where the list ends: 2, 1, 'A', 2, 'B',
  // 'C' takes 1 + 2 + 3 = 6 bytes.
  for (int k = 0; k < list[0]; ++k) at += 1 + at[0];
  return QByteArray(reinterpret_cast<const char *>(list), static_cast<qsizetype>(at - list));
}

}  // namespace

TPropertiesDock::TPropertiesDock(QWidget *parent) : QDockWidget(QStringLiteral("Propri\u00e9t\u00e9s"), parent) {
  setObjectName(QStringLiteral("Proprietes"));
  auto *body = new QWidget(this);
  auto *layout = new QVBoxLayout(body);
  list_ = new QListWidget(body);
  list_->setObjectName(QStringLiteral("ProprietesListe"));
  list_->setWordWrap(true);
  evident_ = new QCheckBox(QStringLiteral("Montrer les \u00e9videntes"), body);
  evident_->setObjectName(QStringLiteral("ProprietesEvidentes"));
  note_ = new QLabel(body);
  note_->setObjectName(QStringLiteral("ProprietesNote"));
  note_->setWordWrap(true);
  note_->hide();
  layout->addWidget(list_);
  layout->addWidget(note_);
  layout->addWidget(evident_);
  setWidget(body);
  stepper_.setInterval(0);
  connect(&stepper_, &QTimer::timeout, this, &TPropertiesDock::Step);
  connect(evident_, &QCheckBox::toggled, this, [this] { Start(); });
  connect(this, &QDockWidget::visibilityChanged, this, [this](bool shown) {
    if (shown && stale_) Start();
  });
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
    const QByteArray names = item->data(Qt::UserRole).toByteArray();
    // The group titles carry no names, so a click on one ends here.
    if (names.isEmpty() || handle_ == 0) return;
    tramix_highlight(handle_, reinterpret_cast<const unsigned char *>(names.constData()));
    emit Highlighted();
  });
}

void TPropertiesDock::Search(FigureHandle handle) {
  handle_ = handle;
  stale_ = true;
  if (isVisible()) Start();
}

void TPropertiesDock::Forget() {
  // The timer stops first, so that no later Step works on a figure that is gone.
  stepper_.stop();
  handle_ = 0;
  stale_ = false;
  list_->clear();
  note_->hide();
}

void TPropertiesDock::Start() {
  if (handle_ == 0) return;
  stale_ = false;
  // The old relations stay listed until Fill replaces them at the end of the search.
  tramix_relations_start(handle_, evident_->isChecked() ? TRAMIX_RELATIONS_EVIDENT : 0);
  stepper_.start();
}

void TPropertiesDock::Step() {
  // A nonzero answer means work is left; returning lets the window handle its events before the
  // next step.
  if (tramix_relations_step(handle_, TRAMIX_RELATIONS_MAX_STEP)) return;
  stepper_.stop();
  Fill();
}

void TPropertiesDock::Fill() {
  list_->clear();
  TramixRelation relation{};
  // Without a place to write a relation, the call serves for its count alone.
  const int count = tramix_relation(handle_, 0, nullptr);
  // True in general first, then here only, then not checked, each under its title.
  for (int status : {TRAMIX_RELATION_GENERAL, TRAMIX_RELATION_HERE_ONLY, TRAMIX_RELATION_UNVERIFIED}) {
    QListWidgetItem *title = nullptr;
    for (int k = 0; k < count; ++k) {
      tramix_relation(handle_, k, &relation);
      if (relation.Status != status) continue;
      if (!title) {
        title = new QListWidgetItem(status == TRAMIX_RELATION_GENERAL     ? QStringLiteral("vrai en g\u00e9n\u00e9ral")
                                    : status == TRAMIX_RELATION_HERE_ONLY ? QStringLiteral("vrai ici seulement")
                                                                          : QStringLiteral("non v\u00e9rifi\u00e9"),
                                    list_);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setFlags(Qt::ItemIsEnabled);
      }
      // The same relation is overwritten on the next pass, so the item keeps copies of its
      // sentence and names.
      auto *item = new QListWidgetItem(Text(relation.Sentence), list_);
      item->setData(Qt::UserRole, Names(relation.Names));
    }
  }
  // Room for the length byte and the 255 characters it can count at most.
  unsigned char note[256];
  tramix_relations_note(handle_, note);
  note_->setText(Text(note));
  note_->setVisible(note[0] != 0);
}

}  // namespace tramixw
