// SPDX-License-Identifier: MIT
// The editor's whole-field steps and their floors (editor_floor.cpp), each step returning to
// the event loop until the field is repainted. With --rounds=R [--steps=N] [--seed=S] the
// goal's steps and their floors run interleaved in random order, R rounds of N steps each,
// and their medians and per-round ratios are printed; otherwise Google Benchmark runs.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/editor_floor.h"
#include "bench/plain_recovery_slots.h"
#include "bench/step_runner.h"
#include "editor/field/field_document.h"
#include "editor/field/field_editor.h"
#include "editor/field/field_view.h"
#include "editor/play/play_controller.h"
#include "editor/prompts/prompts.h"
#include "editor/recovery/recovery_keeper.h"
#include "editor/window/main_window.h"
#include "level/formats/map_format.h"
#include "level/grid/material.h"
#include "level/grid/region.h"
#include "level/play/play.h"
#include "level/recovery/recovery_copy.h"

namespace trellin {
namespace {

// Always chooses one file; counts the errors it is shown.
class FixedPathPrompts : public Prompts {
public:
    explicit FixedPathPrompts(QString p) : path(std::move(p)) {}
    std::optional<QString> choosePath(const FileDialogSetup&, const QString&) override {
        return path;
    }
    void showError(const QString&, const QString&) override { ++errors; }
    CloseAnswer askToSaveChanges(const QString&, const QString&) override {
        return CloseAnswer::Discard;
    }
    int errors = 0;
    QString path;
};

// Every cell of the stored map, border included, holds a material, all ten mixed.
MapGrid fullMap() {
    MapGrid grid;
    for (int y = 1; y <= MapGrid::kStored; ++y) {
        for (int x = 1; x <= MapGrid::kStored; ++x) {
            grid.set(x, y, materialAt((x * 3 + y) % kMaterialCount).code);
        }
    }
    return grid;
}

// fullMap() one cell to the right: every field cell differs.
MapGrid shiftedFullMap() {
    MapGrid grid = fullMap();
    shiftField(grid, 1, 0);
    return grid;
}

// The two full maps Open alternates between, written once for the whole run.
struct MapFiles {
    QTemporaryDir dir;
    QString first = dir.filePath("full.trq");
    QString second = dir.filePath("shifted.trq");
    bool written = write(first, fullMap()) && write(second, shiftedFullMap());

    static bool write(const QString& path, const MapGrid& grid) {
        QFile file(path);
        const std::string text = formatMap(grid);
        return file.open(QIODevice::WriteOnly) &&
               file.write(text.data(), static_cast<qint64>(text.size())) ==
                   static_cast<qint64>(text.size());
    }
};

const MapFiles& mapFiles() {
    static const MapFiles files;
    return files;
}

// A shown window whose current cell is (1, 1); its only question is which file to open.
class EditorSteps : public bench::Steps {
public:
    bool ready() override {
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) return false;
        form.trackPointer(8, 8);
        return true;
    }
    QWidget* painted() override { return form.fieldView(); }

protected:
    QUndoStack& history() { return *form.document().history(); }

    FixedPathPrompts prompts{QString()};
    MainWindow form{prompts};
};

// A window whose field holds a full map.
class FullFieldSteps : public EditorSteps {
public:
    bool ready() override {
        if (!EditorSteps::ready()) return false;
        form.document().layField(fullMap());
        return true;
    }
};

// Ctrl + left press on the empty field: bricks into all 400 cells; undone before the next.
class FillSteps : public EditorSteps {
public:
    bool prepare() override {
        if (history().index() == 0) return false;
        history().undo();
        return true;
    }
    void step() override { form.pressCell(Qt::LeftButton, Qt::ControlModifier); }
    std::string check() override {
        return history().count() == 1 && form.document().grid().at(20, 20) == 5
                   ? ""
                   : "fill not recorded";
    }
};

// The undo (`forward` false) or the redo of that fill, the other one before each.
class WalkSteps : public EditorSteps {
public:
    explicit WalkSteps(bool forward) : forward_(forward) {}
    bool ready() override {
        if (!EditorSteps::ready()) return false;
        form.pressCell(Qt::LeftButton, Qt::ControlModifier);
        if (!forward_) history().undo();
        return history().count() == 1;
    }
    bool prepare() override {
        forward_ ? history().undo() : history().redo();
        return true;
    }
    void step() override { forward_ ? history().redo() : history().undo(); }
    std::string check() override {
        return form.document().grid().at(20, 20) == (forward_ ? 5 : 0) ? "" : "wrong grid";
    }

private:
    bool forward_;
};

// Whole-field fills alternating two materials, each a change of all 400 cells with its
// hand-off to the recovery writer, which writes meanwhile on its own thread.
class AlternatingFillSteps : public EditorSteps {
public:
    void step() override {
        form.pressCell(left_ ? Qt::LeftButton : Qt::RightButton, Qt::ControlModifier);
        left_ = !left_;
    }
    std::string check() override {
        form.recovery().waitIdle();
        return form.recovery().copyPath().empty() ? "no recovery copy" : "";
    }

private:
    bool left_ = true;
};

// The same fills at human pace: each change's own recovery copy is on disk before the step
// ends, so the writer's thread works inside the step.
class HumanPaceFillSteps : public AlternatingFillSteps {
public:
    void step() override {
        AlternatingFillSteps::step();
        form.recovery().waitIdle();
    }
};

// The floor's whole-field step followed by the plain C slot write (plain_recovery_slots.c)
// of the copy the editor writes after that change, alternating as the fills do.
class FloorWithSlotWriteSteps : public bench::Steps {
public:
    FloorWithSlotWriteSteps() : floor_(bench::floorWholeFieldSteps()) {
        MapGrid bricks;
        for (int y = 1; y <= MapGrid::kField; ++y) {
            for (int x = 1; x <= MapGrid::kField; ++x) bricks.set(x, y, 5);
        }
        copies_[0] = formatRecoveryCopy({formatMap(bricks), "", "", 1'700'000'000'000});
        copies_[1] = formatRecoveryCopy({formatMap(MapGrid{}), "", "", 1'700'000'000'000});
        slotSize_ = recoverySlotSizeFor(copies_[0].size() + kRecoverySlotHeaderBytes);
    }
    ~FloorWithSlotWriteSteps() override {
        if (file_ >= 0) ::close(file_);
    }
    bool ready() override {
        if (!floor_->ready()) return false;
        file_ =
            plain_slot_file(QFile::encodeName(dir_.filePath("floor.copy")).constData(), slotSize_);
        return file_ >= 0;
    }
    QWidget* painted() override { return floor_->painted(); }
    bool prepare() override { return floor_->prepare(); }
    void step() override {
        floor_->step();
        const std::string& copy = copies_[generation_ % 2];
        ++generation_;
        if (plain_slot_write(file_, slotSize_, static_cast<int>(generation_ % 2), generation_,
                             copy.data(), copy.size()) != 0) {
            failed_ = true;
        }
    }
    std::string check() override { return failed_ ? "slot write failed" : floor_->check(); }

private:
    std::unique_ptr<bench::Steps> floor_;
    QTemporaryDir dir_;
    std::string copies_[2];
    std::size_t slotSize_ = 0;
    int file_ = -1;
    std::uint64_t generation_ = 0;
    bool failed_ = false;
};

// Open of a full map, alternating two that differ in every field cell.
class OpenSteps : public EditorSteps {
public:
    bool prepare() override {
        prompts.path = next_ == 0 ? mapFiles().first : mapFiles().second;
        next_ = 1 - next_;
        return false;
    }
    void step() override { form.openMap(); }
    std::string check() override {
        if (!mapFiles().written) return "cannot write the maps";
        const MapGrid expected = next_ == 1 ? fullMap() : shiftedFullMap();
        return prompts.errors == 0 && form.document().grid() == expected ? "" : "open failed";
    }

private:
    int next_ = 0;
};

// Ctrl+A then Ctrl+C: the whole field onto the clipboard in both forms; nothing repaints.
class CopySteps : public FullFieldSteps {
public:
    bool ready() override {
        if (!FullFieldSteps::ready()) return false;
        form.document().select({1, 1}, {MapGrid::kField, MapGrid::kField});
        return true;
    }
    bool repaints() const override { return false; }
    void step() override { form.fieldEditor().copySelection(); }
    std::string check() override {
        return QGuiApplication::clipboard()->mimeData()->hasText() ? "" : "nothing copied";
    }
};

// Ctrl+V of a whole field at (1, 1), alternating two blocks that differ in every cell, so
// each paste changes all 400 cells and is a step of the history.
class PasteSteps : public FullFieldSteps {
public:
    bool prepare() override {
        auto* cells = new QMimeData;
        cells->setData("application/x-trellin-cells",
                       QByteArray::fromStdString(blockRecord(blocks_[next_])));
        cells->setText(QString::fromStdString(blockText(blocks_[next_])));
        QGuiApplication::clipboard()->setMimeData(cells);
        next_ = 1 - next_;
        return false;
    }
    void step() override { form.fieldEditor().pasteClipboard(); }
    std::string check() override { return history().count() > 0 ? "" : "nothing pasted"; }

private:
    Block blocks_[2] = {copyBlock(shiftedFullMap(), wholeField()),
                        copyBlock(fullMap(), wholeField())};
    int next_ = 0;
};

// X with nothing selected: the whole full field flipped left to right.
class FlipSteps : public FullFieldSteps {
public:
    void step() override { form.fieldEditor().flip(Flip::LeftToRight); }
    std::string check() override { return history().count() > 0 ? "" : "nothing flipped"; }
};

// A move of play and its repaint: the player walks right and back along a floor, each move
// drawn over the picture.
class PlayMoveSteps : public EditorSteps {
public:
    bool ready() override {
        if (!EditorSteps::ready()) return false;
        MapGrid grid;
        for (int x = 1; x <= MapGrid::kField; ++x) grid.set(x, MapGrid::kField, 6);
        grid.set(10, MapGrid::kField - 1, -6);
        form.document().layField(grid);
        form.playLevel();
        return form.playing();
    }
    void step() override {
        form.playMove(right_ ? Move::Right : Move::Left);
        right_ = !right_;
    }
    std::string check() override {
        const Play* play = form.playController()->play();
        return play != nullptr && play->outcome() == Play::Outcome::Playing && play->moves() > 0
                   ? ""
                   : "not playing";
    }

private:
    bool right_ = true;
};

template <typename T, typename... Args>
std::function<std::unique_ptr<bench::Steps>()> make(Args... args) {
    return [=] { return std::unique_ptr<bench::Steps>(new T(args...)); };
}

const auto floorOpen = [] { return bench::floorOpenSteps(mapFiles().first, mapFiles().second); };

// Every step returns to the event loop until its repaint is done; process_cpu_us counts all
// of the process's threads.
void BM_OpenFullMapAndRedraw(benchmark::State& s) { bench::runBenchmark(s, make<OpenSteps>()); }
void BM_FillWholeEmptyFieldAndRedraw(benchmark::State& s) {
    bench::runBenchmark(s, make<FillSteps>());
}
void BM_FillWholeFieldWithRecoveryHandOff(benchmark::State& s) {
    bench::runBenchmark(s, make<AlternatingFillSteps>());
}
void BM_FillWholeFieldWithItsOwnCopy(benchmark::State& s) {
    bench::runBenchmark(s, make<HumanPaceFillSteps>());
}
void BM_FloorWholeFieldWithSlotWrite(benchmark::State& s) {
    bench::runBenchmark(s, make<FloorWithSlotWriteSteps>());
}
void BM_UndoWholeFieldFill(benchmark::State& s) { bench::runBenchmark(s, make<WalkSteps>(false)); }
void BM_RedoWholeFieldFill(benchmark::State& s) { bench::runBenchmark(s, make<WalkSteps>(true)); }
void BM_CopyWholeField(benchmark::State& s) { bench::runBenchmark(s, make<CopySteps>()); }
void BM_PasteWholeField(benchmark::State& s) { bench::runBenchmark(s, make<PasteSteps>()); }
void BM_FlipWholeField(benchmark::State& s) { bench::runBenchmark(s, make<FlipSteps>()); }
void BM_PlayMoveAndRepaint(benchmark::State& s) { bench::runBenchmark(s, make<PlayMoveSteps>()); }
void BM_FloorWholeFieldAndRepaint(benchmark::State& s) {
    bench::runBenchmark(s, bench::floorWholeFieldSteps);
}
void BM_FloorOpenFullMap(benchmark::State& s) { bench::runBenchmark(s, floorOpen); }
BENCHMARK(BM_OpenFullMapAndRedraw)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillWholeEmptyFieldAndRedraw)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillWholeFieldWithRecoveryHandOff)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillWholeFieldWithItsOwnCopy)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorWholeFieldWithSlotWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoWholeFieldFill)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedoWholeFieldFill)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyWholeField)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PasteWholeField)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlipWholeField)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayMoveAndRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorWholeFieldAndRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorOpenFullMap)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A shown window whose current cell is (1, 1), for the memory benchmarks.
struct FieldWindow {
    FixedPathPrompts prompts{QString()};
    MainWindow form{prompts};
    bool shown() {
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) return false;
        form.trackPointer(8, 8);
        return true;
    }
};

// The heap that a history of `steps` steps takes: single presses walking over the field
// (each one cell), or whole-field fills alternating two materials (each 400 cells).
void historyMemory(benchmark::State& state, bool wholeField) {
    const int steps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        FieldWindow w;
        if (!w.shown()) return state.SkipWithError("window not shown");
        QCoreApplication::processEvents();
        const std::size_t before = mallinfo2().uordblks;
        for (int step = 0; step < steps; ++step) {
            if (wholeField) {
                w.form.pressCell(step % 2 == 0 ? Qt::LeftButton : Qt::RightButton,
                                 Qt::ControlModifier);
            } else {
                w.form.trackPointer((step % 20) * 16, ((step / 20) % 20) * 16);
                w.form.pressCell((step / 400) % 2 == 0 ? Qt::LeftButton : Qt::RightButton);
            }
        }
        QCoreApplication::processEvents();
        const std::size_t after = mallinfo2().uordblks;
        if (w.form.document().history()->count() != steps)
            return state.SkipWithError("steps not recorded");
        const double bytes = static_cast<double>(after) - static_cast<double>(before);
        state.counters["MB"] = bytes / 1e6;
        state.counters["bytes_per_step"] = bytes / steps;
    }
}
void BM_HistoryMemorySingleCellSteps(benchmark::State& state) { historyMemory(state, false); }
void BM_HistoryMemoryWholeFieldSteps(benchmark::State& state) { historyMemory(state, true); }
BENCHMARK(BM_HistoryMemorySingleCellSteps)
    ->Arg(10'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryMemoryWholeFieldSteps)
    ->Arg(10'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trellin

namespace {

// The value of `--name=VALUE` among the arguments, or `fallback`.
int option(int argc, char** argv, const std::string& name, int fallback) {
    const std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(prefix, 0) == 0) return std::stoi(arg.substr(prefix.size()));
    }
    return fallback;
}

int runRounds(int rounds, int steps, unsigned seed) {
    using namespace trellin;
    const std::vector<bench::Pair> pairs = {
        {"fill", make<FillSteps>(), "floor"},
        {"fill, alternating, recovery hand-off", make<AlternatingFillSteps>(), "floor"},
        {"fill, alternating, its own copy written", make<HumanPaceFillSteps>(),
         "floor + slot write"},
        {"undo", make<WalkSteps>(false), "floor"},
        {"redo", make<WalkSteps>(true), "floor"},
        {"Open", make<OpenSteps>(), "floor Open"},
        {"paste", make<PasteSteps>(), "floor"},
        {"flip", make<FlipSteps>(), "floor"},
    };
    const std::vector<bench::Floor> floors = {
        {"floor", bench::floorWholeFieldSteps},
        {"floor Open", floorOpen},
        {"floor + slot write", make<FloorWithSlotWriteSteps>()}};
    return bench::runRounds(pairs, floors, rounds, steps, seed);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The windows' recovery copies go to a folder of this run's own.
    const QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    if (const int rounds = option(argc, argv, "rounds", 0); rounds > 0) {
        return runRounds(rounds, option(argc, argv, "steps", 200),
                         static_cast<unsigned>(option(argc, argv, "seed", 1)));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
