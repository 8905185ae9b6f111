// SPDX-License-Identifier: MIT
// A recovery copy's write, three ways, side by side in one run: Trellin's slot write
// (OwnRecoveryCopy::write), the plain C floor doing the same slot write of the same bytes
// (plain_recovery_slots.c), and the earlier form, a safe save of the copy (temporary file,
// write, fsync, rename, fsync of the folder). Each round runs WRITES copies of each, in a
// fresh random order; the CPU time is the whole process's (getrusage, user and system), the
// wall time the monotonic clock's. The copy is a full map with a 1,000-character code text.
// The folders are under TMPDIR (or /tmp), which decides what "disk" means.
// Usage: recovery_slots_bench [ROUNDS] [WRITES] [SEED]
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/plain_recovery_slots.h"
#include "level/files/safe_save.h"
#include "level/formats/map_format.h"
#include "level/grid/material.h"
#include "level/recovery/recovery_store.h"

namespace {

using namespace trellin;

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double wallSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Every stored cell holds a material, all ten mixed.
MapGrid mixedMap() {
    MapGrid grid;
    for (int y = 1; y <= MapGrid::kStored; ++y) {
        for (int x = 1; x <= MapGrid::kStored; ++x)
            grid.set(x, y, materialAt((x * 7 + y * 3) % kMaterialCount).code);
    }
    return grid;
}

struct Quartiles {
    double low, median, high;
};

Quartiles quartiles(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
        const double index = q * static_cast<double>(values.size() - 1);
        const auto below = static_cast<std::size_t>(index);
        const std::size_t above = std::min(below + 1, values.size() - 1);
        return values[below] +
               (values[above] - values[below]) * (index - static_cast<double>(below));
    };
    return {at(0.25), at(0.5), at(0.75)};
}

struct Form {
    std::string name;
    std::function<bool()> write;    // one copy; false on a failure
    std::vector<double> cpu, wall;  // per copy, one a round
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 21;
    const int writes = argc > 2 ? std::atoi(argv[2]) : 100;
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1;
    std::string root = (std::filesystem::temp_directory_path() / "trellin-slots-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr) return 1;

    RecoveryCopy copy{formatMap(mixedMap()), std::string(1000, '7'), "/levels/a.trq", 1};
    const std::string bytes = formatRecoveryCopy(copy);

    OwnRecoveryCopy own(root + "/slots");
    const std::size_t slotSize = recoverySlotSizeFor(bytes.size() + kRecoverySlotHeaderBytes);
    const int plain = plain_slot_file((root + "/plain.copy").c_str(), slotSize);
    if (plain < 0) return 1;
    std::uint64_t plainGeneration = 0;
    const std::string renamed = root + "/renamed.copy";

    std::vector<Form> forms = {
        {"Trellin slot write",
         [&] {
             ++copy.changedAt;
             own.write(copy);
             return true;
         },
         {},
         {}},
        {"plain C slot write",
         [&] {
             ++plainGeneration;
             return plain_slot_write(plain, slotSize, static_cast<int>(plainGeneration % 2),
                                     plainGeneration, bytes.data(), bytes.size()) == 0;
         },
         {},
         {}},
        {"safe save (rename)",
         [&] {
             saveFileSafely(renamed, bytes, LeftoverSweep::FirstSaveIntoFolder);
             return true;
         },
         {},
         {}},
    };
    for (Form& form : forms) {
        for (int i = 0; i < writes; ++i) {
            if (!form.write()) return 1;  // warm-up
        }
    }
    std::mt19937 random(seed);
    std::vector<std::size_t> order = {0, 1, 2};
    for (int round = 0; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (const std::size_t f : order) {
            Form& form = forms[f];
            const double cpu = cpuSeconds();
            const double wall = wallSeconds();
            for (int i = 0; i < writes; ++i) {
                if (!form.write()) {
                    std::fprintf(stderr, "%s failed\n", form.name.c_str());
                    return 1;
                }
            }
            form.cpu.push_back((cpuSeconds() - cpu) / writes);
            form.wall.push_back((wallSeconds() - wall) / writes);
        }
    }
    ::close(plain);
    std::filesystem::remove_all(root);

    std::printf("%d rounds of %d copies of %zu bytes each, random order (seed %u), under %s\n\n",
                rounds, writes, bytes.size(), seed, std::filesystem::temp_directory_path().c_str());
    std::printf(
        "| Write | CPU per copy, median [IQR] | Wall per copy, median [IQR] |\n|---|---|---|\n");
    for (const Form& form : forms) {
        const Quartiles c = quartiles(form.cpu);
        const Quartiles w = quartiles(form.wall);
        std::printf("| %s | %.1f µs [%.1f–%.1f] | %.1f µs [%.1f–%.1f] |\n", form.name.c_str(),
                    c.median * 1e6, c.low * 1e6, c.high * 1e6, w.median * 1e6, w.low * 1e6,
                    w.high * 1e6);
    }
    std::printf("\n| Ratio of the same round's CPU | median [IQR] | min–max |\n|---|---|---|\n");
    const auto ratio = [&](std::size_t a, std::size_t b) {
        std::vector<double> r;
        for (int i = 0; i < rounds; ++i) r.push_back(forms[a].cpu[i] / forms[b].cpu[i]);
        const Quartiles q = quartiles(r);
        std::printf("| %s / %s | %.2f [%.2f–%.2f] | %.2f–%.2f |\n", forms[a].name.c_str(),
                    forms[b].name.c_str(), q.median, q.low, q.high,
                    *std::min_element(r.begin(), r.end()), *std::max_element(r.begin(), r.end()));
    };
    ratio(0, 1);
    ratio(2, 1);
    ratio(0, 2);
    return 0;
}
