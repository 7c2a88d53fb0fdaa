// Saves a picture of the screen of the display it runs on, or of the rectangle
// X Y WIDTH HEIGHT of it.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char *argv[]) {
  QGuiApplication app(argc, argv);
  if (argc != 2 && argc != 6) {
    std::fprintf(stderr, "usage: %s OUT.png [X Y WIDTH HEIGHT]\n", argv[0]);
    return 2;
  }
  int rect[4] = {0, 0, -1, -1};
  for (int i = 0; argc == 6 && i < 4; ++i) rect[i] = QString::fromLocal8Bit(argv[i + 2]).toInt();
  const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0, rect[0], rect[1], rect[2], rect[3]);
  return picture.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
