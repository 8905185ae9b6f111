#include "convert/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace trellin {
namespace {

Options parse(std::vector<std::string_view> args) { return parseOptions(args); }

std::string usageError(std::vector<std::string_view> args) {
    try {
        parse(args);
    } catch (const UsageError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ParseOptions, CommandsOutputsScaleAndInputs) {
    Options o = parse({"render", "--scale", "3", "-o", "out/", "a.trq", "b.trq"});
    EXPECT_EQ(o.command, Command::Render);
    EXPECT_EQ(o.scale, 3);
    EXPECT_EQ(o.output, "out/");
    EXPECT_EQ(o.inputs, (std::vector<std::string>{"a.trq", "b.trq"}));

    o = parse({"render", "a.trq", "--scale=8"});
    EXPECT_EQ(o.scale, 8);

    o = parse({"decode", "-", "-o", "-"});
    EXPECT_EQ(o.command, Command::Decode);
    EXPECT_EQ(o.output, "-");
    EXPECT_EQ(o.inputs, std::vector<std::string>{"-"});

    o = parse({"segments", "--", "-o", "--help"});
    EXPECT_EQ(o.command, Command::Segments);
    EXPECT_FALSE(o.output);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.inputs, (std::vector<std::string>{"-o", "--help"}));

    o = parse({"render", "--size", "16", "a.trq"});
    EXPECT_EQ(o.size, 16);
    EXPECT_EQ(o.scale, 1);
    EXPECT_EQ(parse({"render", "--size=2560", "a.trq"}).size, 2560);

    o = parse({"check", "a.trq", "b.trq", "-"});
    EXPECT_EQ(o.command, Command::Check);
    EXPECT_EQ(o.inputs, (std::vector<std::string>{"a.trq", "b.trq", "-"}));

    EXPECT_TRUE(parse({"--version"}).version);
    EXPECT_TRUE(parse({"render", "a.trq", "--version"}).version);
    EXPECT_FALSE(parse({"level", "--", "--version"}).version);

    EXPECT_FALSE(o.inPlace);
    EXPECT_TRUE(parse({"render", "--in-place", "-o", "t.png", "a.trq"}).inPlace);
    EXPECT_TRUE(parse({"level", "a.trq", "b.trq", "-o", "out/", "--in-place"}).inPlace);

    EXPECT_EQ(parse({"level", "a.trq"}).scale, 1);
    EXPECT_EQ(parse({"level", "a.trq"}).size, 0);
    EXPECT_TRUE(parse({"level", "--help"}).help);
    EXPECT_TRUE(parse({"-h"}).help);
}

TEST(ParseOptions, UsageErrors) {
    const std::pair<std::vector<std::string_view>, std::string> cases[] = {
        {{}, "no command given"},
        {{"draw", "a.trq"}, "unknown command 'draw'"},
        {{"level"}, "no input given"},
        {{"level", "-o", "x.txt"}, "no input given"},
        {{"level", "a.trq", "-o"}, "-o needs a value"},
        {{"level", "-o", "", "a.trq"}, "-o needs a file or folder name"},
        {{"level", "-o", "x", "-o", "y", "a.trq"}, "-o given twice"},
        {{"level", "--scale", "2", "a.trq"}, "--scale is for render only"},
        {{"render", "--scale", "0", "a.trq"}, "--scale needs a whole number from 1 to 8, not '0'"},
        {{"render", "--scale", "9", "a.trq"}, "--scale needs a whole number from 1 to 8, not '9'"},
        {{"render", "--scale=2x", "a.trq"}, "--scale needs a whole number from 1 to 8, not '2x'"},
        {{"render", "--scale", "a.trq"}, "--scale needs a whole number from 1 to 8, not 'a.trq'"},
        {{"render", "--scale", "2", "--scale", "3", "a.trq"}, "--scale given twice"},
        {{"level", "-x", "a.trq"}, "unknown option '-x'"},
        {{"level", "--size", "100", "a.trq"}, "--size is for render only"},
        {{"render", "--size", "15", "a.trq"},
         "--size needs a whole number from 16 to 2560, not '15'"},
        {{"render", "--size=2561", "a.trq"},
         "--size needs a whole number from 16 to 2560, not '2561'"},
        {{"render", "--size", "1e3", "a.trq"},
         "--size needs a whole number from 16 to 2560, not '1e3'"},
        {{"render", "--size", "64", "--size", "64", "a.trq"}, "--size given twice"},
        {{"render", "--size", "64", "--scale", "2", "a.trq"},
         "--scale and --size exclude each other"},
        {{"render", "--scale=2", "--size=64", "a.trq"}, "--scale and --size exclude each other"},
        {{"check", "-o", "out/", "a.trq"}, "check takes no -o: it prints its findings"},
        {{"check"}, "no input given"},
        {{"render", "--in-place", "a.trq"}, "--in-place needs -o with a file or folder"},
        {{"render", "--in-place", "-o", "-", "a.trq"}, "--in-place needs -o with a file or folder"},
        {{"check", "--in-place", "a.trq"}, "check takes no --in-place"},
    };
    for (const auto& [args, message] : cases) EXPECT_EQ(usageError(args), message);
}

}  // namespace
}  // namespace trellin
