// SPDX-License-Identifier: MIT
// Steps of the editor (and of their floors) timed as the editor runs them: each step returns
// to the event loop until the repaint it asked for is done, and is timed in wall time and in
// the CPU time of the whole process, every thread counted (Qt paints on a pool of threads,
// the recovery copy is written on a thread of its own).
#pragma once

#include <benchmark/benchmark.h>

#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trellin::bench {

// One kind of step, repeated: ready() makes its window and shows it, prepare() does untimed
// work before each step, step() is the work timed, and check() tells what went wrong (empty
// when nothing did) once the steps are over.
class Steps {
public:
    virtual ~Steps() = default;
    // False when the window cannot be shown.
    virtual bool ready() = 0;
    // The widget whose repaint ends each step.
    virtual QWidget* painted() = 0;
    // Whether each step changes what is shown; a step that does not is over once the events
    // it posted have run.
    virtual bool repaints() const { return true; }
    // Untimed; true when it changed what is shown.
    virtual bool prepare() { return false; }
    virtual void step() = 0;
    virtual std::string check() { return {}; }
};

// Counts the paint events of a widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget);
    int paints() const { return paints_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int paints_ = 0;
};

struct Times {
    double wall = 0;  // seconds
    double cpu = 0;   // seconds, all of the process's threads
};

// Runs the events that are waiting, then goes on until `watch` has counted a paint more than
// `before`. False when no paint came within 10 s.
bool settle(const PaintWatch& watch, int before);

// A ready Steps with its paint watch.
class Runner {
public:
    explicit Runner(std::unique_ptr<Steps> steps);
    // False, with the reason in error(), when the window could not be shown.
    bool ready();
    // `count` steps, each with its untimed preparation; their times summed. Sets error() for
    // a step whose repaint never came.
    Times run(int count);
    // After the last step: check()'s verdict, or what went wrong before.
    std::string error();

private:
    std::unique_ptr<Steps> steps_;
    std::unique_ptr<PaintWatch> watch_;
    std::string error_;
};

// A Google Benchmark of `make`'s steps, reporting the steps' wall time as its time (manual
// time) and the whole process's CPU time per step as the counter process_cpu_us.
void runBenchmark(benchmark::State& state, const std::function<std::unique_ptr<Steps>()>& make);

// A step against its floor, for rounds.
struct Pair {
    std::string name;
    std::function<std::unique_ptr<Steps>()> step;
    std::string floorName;
};
struct Floor {
    std::string name;
    std::function<std::unique_ptr<Steps>()> make;
};

// Every step and every floor made once, then `rounds` rounds in which each runs `count`
// steps, in a fresh random order every round. Prints for each the median time per step
// (wall and process CPU) and, for each step, the median of its per-round ratios to its
// floor with the lowest and highest. Returns 1 when something went wrong.
int runRounds(const std::vector<Pair>& pairs, const std::vector<Floor>& floors, int rounds,
              int count, unsigned seed);

}  // namespace trellin::bench
