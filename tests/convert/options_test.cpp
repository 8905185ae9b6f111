// SPDX-License-Identifier: MIT
#include "convert/options.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/convert/usage_errors.h"
#include "tests/support/error_of.h"

namespace trellin {
namespace {

// Tests parseOptions from both sides: command lines it accepts, by the fields of the returned
// Options, and command lines it refuses, by the exact text of the UsageError. Accepted lines go
// through parse; usageError runs the same parse and returns the message it threw. The refused
// lines come from the table in optionUsageErrors, so a reworded message has to change there too.
Options parse(std::vector<std::string_view> args) { return parseOptions(args); }

std::string usageError(std::vector<std::string_view> args) {
    return errorOf<UsageError>([&] { parse(args); });
}

TEST(ParseOptions, CommandsOutputsScaleAndInputs) {
    Options o = parse({"render", "--scale", "3", "-o", "out/", "a.trq", "b.trq"});
    EXPECT_EQ(o.command, Subcommand::Render);
    EXPECT_EQ(o.scale, 3);
    EXPECT_EQ(o.output, "out/");
    EXPECT_EQ(o.inputs, (std::vector<std::string>{"a.trq", "b.trq"}));

    o = parse({"render", "a.trq", "--scale=8"});
    EXPECT_EQ(o.scale, 8);

    o = parse({"decode", "-", "-o", "-"});
    EXPECT_EQ(o.command, Subcommand::Decode);
    EXPECT_EQ(o.output, "-");
    EXPECT_EQ(o.inputs, std::vector<std::string>{"-"});

    // After "--" the rest are inputs, even when they look like options, so output stays unset and
    // help stays false.
    o = parse({"segments", "--", "-o", "--help"});
    EXPECT_EQ(o.command, Subcommand::Segments);
    EXPECT_FALSE(o.output);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.inputs, (std::vector<std::string>{"-o", "--help"}));

    // 16 and 2560 are the ends of the accepted range; scale keeps its default of 1 beside a size.
    o = parse({"render", "--size", "16", "a.trq"});
    EXPECT_EQ(o.size, 16);
    EXPECT_EQ(o.scale, 1);
    EXPECT_EQ(parse({"render", "--size=2560", "a.trq"}).size, 2560);

    o = parse({"check", "a.trq", "b.trq", "-"});
    EXPECT_EQ(o.command, Subcommand::Check);
    EXPECT_EQ(o.inputs, (std::vector<std::string>{"a.trq", "b.trq", "-"}));
    EXPECT_FALSE(o.reach);
    EXPECT_TRUE(parse({"check", "a.trq", "--reach"}).reach);

    EXPECT_TRUE(parse({"--version"}).version);
    EXPECT_TRUE(parse({"render", "a.trq", "--version"}).version);
    EXPECT_FALSE(parse({"level", "--", "--version"}).version);

    // o still holds the check command parsed above, which gave no --in-place.
    EXPECT_FALSE(o.inPlace);
    EXPECT_TRUE(parse({"render", "--in-place", "-o", "t.png", "a.trq"}).inPlace);
    EXPECT_TRUE(parse({"level", "a.trq", "b.trq", "-o", "out/", "--in-place"}).inPlace);

    EXPECT_EQ(parse({"level", "a.trq"}).scale, 1);
    EXPECT_EQ(parse({"level", "a.trq"}).size, 0);
    EXPECT_TRUE(parse({"level", "--help"}).help);
    EXPECT_TRUE(parse({"-h"}).help);
}

TEST(ParseOptions, UsageErrors) {
    for (const UsageCase& c : optionUsageErrors()) {
        EXPECT_EQ(usageError({c.args.begin(), c.args.end()}), c.reason);
    }
}

}  // namespace
}  // namespace trellin
