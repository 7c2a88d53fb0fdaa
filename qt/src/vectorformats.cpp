/*
 * Registers the "svg" and "tex" picture formats, both made from a figure handle. Their encoders
 * are lambdas that carry the caller's metrics pointer and share one helper, which turns a Picture
 * into the writer's options and the writer's result into bytes or a reason. An SVG encoder
 * registered earlier still serves pictures without a figure.
 */
#include "tramix_qt_pictures.h"

#include <optional>
#include <utility>

#include "tramix_pictures.h"
#include "tramix_qt_files.h"
#include "tramix_qt_metrics.h"

namespace tramix {

namespace {

using Writer = PictureResult (*)(FigureHandle, const PictureOptions &);

std::optional<QByteArray> EncodeVector(Writer writer, TextMetrics *given, const Picture &picture, QString &reason) {
  std::optional<QtTextMetrics> qt;
  PictureOptions options;
  options.width = picture.size.width();
  options.height = picture.size.height();
  // The optional is declared outside this expression so that fallback metrics, built only when
  // none are given, outlive the writer call.
  options.metrics = given ? given : &qt.emplace();
  options.title = picture.title.toStdString();
  options.standalone = picture.standalone;
  options.fitWidth = picture.fitWidth.toStdString();
  options.fitHeight = picture.fitHeight.toStdString();
  options.mathLabels = picture.mathLabels;
  options.comment = picture.comment.toStdString();
  for (const Picture::Step &step : picture.steps) options.steps.push_back({step.first, step.title.toStdString()});
  const PictureResult result = writer(picture.figure, options);
  if (!result.ok) {
    reason = QString::fromStdString(result.error);
    return std::nullopt;
  }
  return QByteArray::fromStdString(result.bytes);
}

}  // namespace

void AddVectorPictureFormats(TextMetrics *metrics) {
  static bool added = false;
  if (added) return;
  // Later calls return at once, so the metrics of the first call stay in force; the lambdas keep
  // the bare pointer, which must outlive them unless it is null.
  added = true;
  // Pictures that bring no figure of their own keep Qt's SVG.
  PictureFormat svg{QStringLiteral("svg"), {}};
  if (const PictureFormat *qtSvg = PictureFormatNamed(svg.suffix)) svg.encode = qtSvg->encode;
  svg.encode = [qtEncode = std::move(svg.encode), metrics](const Picture &picture,
                                                           QString &reason) -> std::optional<QByteArray> {
    if (picture.figure == 0 && qtEncode) return qtEncode(picture, reason);
    return EncodeVector(WriteSvgPicture, metrics, picture, reason);
  };
  AddPictureFormat(std::move(svg));
  AddPictureFormat({QStringLiteral("tex"), [metrics](const Picture &picture, QString &reason) {
                      return EncodeVector(WriteTikzPicture, metrics, picture, reason);
                    }});
}

}  // namespace tramix
