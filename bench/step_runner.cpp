// SPDX-License-Identifier: MIT
#include "bench/step_runner.h"

#include <time.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

namespace trellin::bench {
namespace {

// Times widget steps by reading two clocks around each one and running the event loop in between
// until the expected paint arrives. A Runner holds one set of steps with a paint counter; its
// ready() has to succeed before run(), because it creates the counter that run() reads. One driver
// hands single steps to Google Benchmark, the other interleaves several runners in shuffled rounds
// and prints medians and ratios. A missed repaint does not stop a run: it is kept as text and
// reported at the end.
double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Times now() { return {seconds(CLOCK_MONOTONIC), seconds(CLOCK_PROCESS_CPUTIME_ID)}; }

// Takes a copy, so sorting leaves the caller's order alone. Needs at least one value; 4, 1, 3, 2
// gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

PaintWatch::PaintWatch(QWidget* widget) { widget->installEventFilter(this); }

// Returning false lets the event go on to the widget, so the count rises just before the painting
// itself.
bool PaintWatch::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint) ++paints_;
    return false;
}

// `before` has to be read ahead of the work that asks for the repaint, or a paint already counted
// would be waited for again.
bool settle(const PaintWatch& watch, int before) {
    QCoreApplication::processEvents();
    const QDeadlineTimer deadline(10'000);
    while (watch.paints() == before) {
        if (deadline.hasExpired()) return false;
        // Returns at once when nothing is waiting, so the loop spins and its CPU time counts
        // towards the step.
        QCoreApplication::processEvents();
    }
    return true;
}

Runner::Runner(std::unique_ptr<Steps> steps) : steps_(std::move(steps)) {}

bool Runner::ready() {
    if (!steps_->ready()) {
        error_ = "window not shown";
        return false;
    }
    // Asked for after the steps' ready(), which makes the window. Declared after steps_, the watch
    // is destroyed first.
    watch_ = std::make_unique<PaintWatch>(steps_->painted());
    QCoreApplication::processEvents();
    return true;
}

Times Runner::run(int count) {
    Times sum;
    for (int i = 0; i < count; ++i) {
        // What the preparation set off runs before the step, untimed.
        const int prepared = watch_->paints();
        if (steps_->prepare()) {
            if (!settle(*watch_, prepared)) error_ = "no repaint";
        } else {
            QCoreApplication::processEvents();
        }
        // Read afresh, so that a paint from the preparation cannot end the step's wait.
        const int before = watch_->paints();
        const Times start = now();
        steps_->step();
        if (steps_->repaints()) {
            if (!settle(*watch_, before)) error_ = "a step was not repainted";
        } else {
            QCoreApplication::processEvents();
        }
        const Times end = now();
        sum.wall += end.wall - start.wall;
        sum.cpu += end.cpu - start.cpu;
    }
    return sum;
}

// A stored failure hides check(), which is then not called.
std::string Runner::error() {
    if (!error_.empty()) return error_;
    return steps_->check();
}

void runBenchmark(benchmark::State& state, const std::function<std::unique_ptr<Steps>()>& make) {
    Runner runner(make());
    if (!runner.ready()) return state.SkipWithError(runner.error().c_str());
    double cpu = 0;
    for (auto _ : state) {
        const Times t = runner.run(1);
        state.SetIterationTime(t.wall);
        cpu += t.cpu;
    }
    // The average flag divides by the iterations: 0.006 s over 3 steps is reported as 2000.
    state.counters["process_cpu_us"] =
        benchmark::Counter(cpu * 1e6, benchmark::Counter::kAvgIterations);
    if (const std::string error = runner.error(); !error.empty())
        state.SkipWithError(error.c_str());
}

int runRounds(const std::vector<Pair>& pairs, const std::vector<Floor>& floors, int rounds,
              int count, unsigned seed) {
    std::vector<std::string> names;
    std::vector<std::unique_ptr<Runner>> runners;
    for (const Pair& p : pairs) {
        names.push_back(p.name);
        runners.push_back(std::make_unique<Runner>(p.step()));
    }
    for (const Floor& f : floors) {
        names.push_back(f.name);
        runners.push_back(std::make_unique<Runner>(f.make()));
    }
    for (std::size_t i = 0; i < runners.size(); ++i) {
        if (!runners[i]->ready()) {
            std::fprintf(stderr, "%s: %s\n", names[i].c_str(), runners[i]->error().c_str());
            return 1;
        }
        // The times are dropped, but a repaint missed here still shows up in error().
        runners[i]->run(count);  // warm-up
    }
    // Per runner, per round: the time of one step.
    std::vector<std::vector<Times>> times(runners.size());
    std::mt19937 random(seed);
    std::vector<std::size_t> order(runners.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (int round = 0; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (const std::size_t i : order) {
            const Times t = runners[i]->run(count);
            // Stored by runner, not by running order, so entry r is round r for every runner and
            // the ratios below can pair them.
            times[i].push_back({t.wall / count, t.cpu / count});
        }
    }
    int status = 0;
    for (std::size_t i = 0; i < runners.size(); ++i) {
        if (const std::string error = runners[i]->error(); !error.empty()) {
            std::fprintf(stderr, "%s: %s\n", names[i].c_str(), error.c_str());
            status = 1;
        }
    }
    const auto column = [&](std::size_t i, double Times::*part) {
        std::vector<double> values;
        for (const Times& t : times[i]) values.push_back(t.*part);
        return values;
    };
    std::printf("%d rounds of %d steps each, random order (seed %u)\n\n", rounds, count, seed);
    std::printf("| Step | Wall, median (range) | Process CPU, median (range) |\n|---|---|---|\n");
    for (std::size_t i = 0; i < runners.size(); ++i) {
        const std::vector<double> wall = column(i, &Times::wall);
        const std::vector<double> cpu = column(i, &Times::cpu);
        std::printf("| %s | %.1f µs (%.1f–%.1f) | %.1f µs (%.1f–%.1f) |\n", names[i].c_str(),
                    median(wall) * 1e6, *std::min_element(wall.begin(), wall.end()) * 1e6,
                    *std::max_element(wall.begin(), wall.end()) * 1e6, median(cpu) * 1e6,
                    *std::min_element(cpu.begin(), cpu.end()) * 1e6,
                    *std::max_element(cpu.begin(), cpu.end()) * 1e6);
    }
    std::map<std::string, std::size_t> floorIndex;
    // Floors follow the pairs in `runners`: with 2 pairs, the first floor is at 2.
    for (std::size_t f = 0; f < floors.size(); ++f) floorIndex[floors[f].name] = pairs.size() + f;
    std::printf(
        "\n| Step / floor | Wall ratio, median [range] | CPU ratio, median [range] |\n"
        "|---|---|---|\n");
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // Throws for a floor name that is not in `floors`, and only after all rounds have run.
        const std::size_t f = floorIndex.at(pairs[i].floorName);
        std::vector<double> wall;
        std::vector<double> cpu;
        for (int r = 0; r < rounds; ++r) {
            // Divided within a round, so slowness shared by both cancels out. Steps of 30 and 40
            // over floors of 10 and 20 give 3 and 2, median 2.5, not 35 / 15.
            wall.push_back(times[i][r].wall / times[f][r].wall);
            cpu.push_back(times[i][r].cpu / times[f][r].cpu);
        }
        std::printf(
            "| %s / %s | %.2f [%.2f–%.2f] | %.2f [%.2f–%.2f] |\n", pairs[i].name.c_str(),
            pairs[i].floorName.c_str(), median(wall), *std::min_element(wall.begin(), wall.end()),
            *std::max_element(wall.begin(), wall.end()), median(cpu),
            *std::min_element(cpu.begin(), cpu.end()), *std::max_element(cpu.begin(), cpu.end()));
    }
    return status;
}

}  // namespace trellin::bench
