// Opening a large page in the editor: the file read, decoded, put in the
// text view, coloured and run, as the open command does it. The memory peak
// of the same opening is checked by the editor's tests.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "pagememo.h"
#include "mainwindow.h"
#include "editor_test_support.h"

namespace {

void OpenPage(benchmark::State &state, const QByteArray &bytes) {
  QTemporaryDir dir;
  const QString path = tramixw::WriteAll(dir.filePath(QStringLiteral("page.fig")), bytes);
  tramixw::TScriptedDialogs dialogs;
  const std::unique_ptr<tramixw::TMainWindow> form = tramixw::StartForm({}, QDir(dir.path()), &dialogs);
  for (auto _ : state) {
    tramixw::TPageMemo *memo = form->CurrentMemo();
    if (!form->LoadTextFile(path, memo)) state.SkipWithError("the page did not open");
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(memo->document()->blockCount());
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_OpenEmptyCrLfLines(benchmark::State &state) { OpenPage(state, QByteArray("\r\n").repeated(1 << 19)); }
void BM_OpenEmptyLfLines(benchmark::State &state) { OpenPage(state, QByteArray(1 << 20, '\n')); }
void BM_OpenStatements(benchmark::State &state) {
  QByteArray bytes;
  for (int i = 0; bytes.size() < (1 << 20); ++i) bytes += "P" + QByteArray::number(i) + " = POINT(1 , 2)\r\n";
  OpenPage(state, bytes);
}

}  // namespace

BENCHMARK(BM_OpenEmptyCrLfLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEmptyLfLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStatements)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
