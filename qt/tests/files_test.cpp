#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "fulldisk.h"
#include "tramix_qt_files.h"

namespace tramix {
namespace {

using tramix_tests::TFullDisk;

QByteArray ReadAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

const QByteArray OldPage = "A = POINT(0 , 0)\r\nB = POINT(2 , 0)\r\nS = SEGMENT(A,B)\r\n";

// However much is to be written, under the write buffer, over it, or more than
// the whole disk, the save fails and the old file stays as it was.
class FullDiskSave : public testing::TestWithParam<qsizetype> {};

TEST_P(FullDiskSave, FailsAndKeepsTheOldFile) {
  const TFullDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << disk.Why().toStdString();
  const QString path = disk.Path(QStringLiteral("page.fig"));
  WriteAll(path, OldPage);
  disk.Fill();
  const FileResult result = SaveWholeFile(path, QByteArray(GetParam(), 'x'));
  EXPECT_FALSE(result.Ok());
  EXPECT_FALSE(result.Reason().isEmpty());
  EXPECT_EQ(ReadAll(path), OldPage);
  EXPECT_EQ(disk.Entries(), QStringList{"page.fig"});
}

INSTANTIATE_TEST_SUITE_P(Sizes, FullDiskSave, testing::Values(54, 4096, 20000, 200000));

// A link to a page is followed: the page it names takes the new text and the
// link stays a link.
TEST(SaveWholeFile, ReplacesTheTargetOfALink) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString target = dir.filePath(QStringLiteral("target.fig"));
  const QString link = dir.filePath(QStringLiteral("link.fig"));
  WriteAll(target, OldPage);
  ASSERT_TRUE(QFile::link(target, link));
  ASSERT_TRUE(SaveWholeFile(link, "new\r\n").Ok());
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadAll(target), QByteArray("new\r\n"));
}

// A loop of links names no file: it is refused, and both links stay links.
TEST(SaveWholeFile, RefusesALoopOfLinks) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString a = dir.filePath(QStringLiteral("a.fig"));
  const QString b = dir.filePath(QStringLiteral("b.fig"));
  ASSERT_TRUE(QFile::link(b, a));
  ASSERT_TRUE(QFile::link(a, b));
  const FileResult result = SaveWholeFile(a, "new\r\n");
  EXPECT_FALSE(result.Ok());
  EXPECT_FALSE(result.Reason().isEmpty());
  EXPECT_TRUE(QFileInfo(a).isSymLink());
  EXPECT_TRUE(QFileInfo(b).isSymLink());
}

// The replaced file keeps its owner and group, which only root may give away.
TEST(SaveWholeFile, KeepsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another owner";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("page.fig"));
  WriteAll(path, OldPage);
  constexpr uid_t Nobody = 65534;
  ASSERT_EQ(::chown(QFile::encodeName(path).constData(), Nobody, Nobody), 0);
  ASSERT_TRUE(SaveWholeFile(path, "new\r\n").Ok());
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  EXPECT_EQ(info.st_uid, Nobody);
  EXPECT_EQ(info.st_gid, Nobody);
  EXPECT_EQ(ReadAll(path), QByteArray("new\r\n"));
}

TEST(SaveWholeFile, RefusesAFolderAndAMissingOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_FALSE(SaveWholeFile(dir.path(), "x").Ok());
  EXPECT_FALSE(SaveWholeFile(dir.filePath(QStringLiteral("no/such.fig")), "x").Ok());
  EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST(PictureFormats, ChosenByExtensionInAnyCase) {
  ASSERT_NE(PictureFormatFor(QStringLiteral("a/b.PNG")), nullptr);
  EXPECT_EQ(PictureFormatFor(QStringLiteral("a/b.PNG"))->suffix, QStringLiteral("png"));
  EXPECT_EQ(PictureFormatFor(QStringLiteral("b.Pdf")), PictureFormatNamed(QStringLiteral("pdf")));
  EXPECT_EQ(PictureFormatFor(QStringLiteral("b.gif")), nullptr);
  EXPECT_EQ(PictureFormatFor(QStringLiteral("png")), nullptr);
}

// A format added later is picked by its extension and fed the same picture.
TEST(PictureFormats, AnAddedFormatWritesThroughTheSameSave) {
  AddPictureFormat({QStringLiteral("txt"), [](const Picture &picture, QString &) -> std::optional<QByteArray> {
                      return picture.title.toUtf8() + ' ' + QByteArray::number(picture.size.width());
                    }});
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("figure.TXT"));
  const PictureFormat *format = PictureFormatFor(path);
  ASSERT_NE(format, nullptr);
  Picture picture;
  picture.size = QSize(30, 20);
  picture.title = QStringLiteral("carre");
  ASSERT_TRUE(WritePicture(path, *format, picture).Ok());
  EXPECT_EQ(ReadAll(path), QByteArray("carre 30"));
}

// A pixel picture starts white and shows what prepare and draw painted.
TEST(PictureFormats, PixelPictureShowsThePreparedBackground) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("figure.png"));
  Picture picture;
  picture.size = QSize(10, 8);
  picture.prepare = [](QPainter &painter) { painter.fillRect(0, 0, 5, 8, Qt::yellow); };
  ASSERT_TRUE(WritePicture(path, *PictureFormatFor(path), picture).Ok());
  const QImage image(path);
  ASSERT_EQ(image.size(), QSize(10, 8));
  EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 0));
  EXPECT_EQ(image.pixel(8, 1), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace tramix
