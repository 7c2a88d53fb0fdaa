#include <QGuiApplication>

#include <gtest/gtest.h>

#include "fulldisk.h"

int main(int argc, char **argv) {
  tramix_tests::EnterOwnNamespaceUnlessRoot();
  // Fonts and painters need a GUI application, and the tests need no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
