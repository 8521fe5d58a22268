// The profile file: every built-in and a profile with every value set read back equal; bad
// files are refused with the line and the reason; the built-ins hold what their readers rely on.
#include "machine/BuiltinProfiles.h"
#include "machine/ProfileFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vardel::machine {
namespace {

MachineProfile Full() {
    MachineProfile p = BuiltinProfiles::Get(BuiltinMachine::HaasMill);
    p.name = "车间 3 号机 = 立式";
    p.axes[1] = {-406.4, 0.125, 25400, 4903.325};
    p.junctionDeviation = 0.013;
    p.safeZ = -0.1;
    p.safeZKnown = true;
    p.toolChangeTime = 1.0 / 3;
    p.retract = Retract::RLevel;
    p.peckClearance = 0.3;
    p.arcTolerance = 1e-3;
    p.needsDecimalPoint = true;
    p.maxBlockNumber = 4294967295u;
    p.workOffsets[1] = {{-350.5, -200.25, -410}, true};
    p.workOffsets[5] = {{0, 0, -1e-9}, true};
    p.tools = {{1, 10, 120.5, "立铣刀 Ø10  四刃"}, {7, 6.35, -0.5, ""}, {12, 0, 0, "x = y"}};
    p.lathe.patternReliefX = -2.5;
    p.lathe.threadFinishing = 3;
    p.checks[static_cast<std::size_t>(CheckKind::NoFeed)] = Severity::Error;
    p.checks[static_cast<std::size_t>(CheckKind::DuplicateTarget)] = Severity::Note;
    return p;
}

TEST(ProfileFile, WhatIsWrittenReadsBackEqual) {
    std::vector<MachineProfile> profiles{Full(), MachineProfile{}};
    for (std::size_t i = 0; i < kBuiltinMachines; ++i)
        profiles.push_back(BuiltinProfiles::Get(static_cast<BuiltinMachine>(i)));
    for (const MachineProfile& p : profiles) {
        const std::string text = ProfileFile::Write(p);
        MachineProfile back;
        const auto error = ProfileFile::Read(text, back);
        ASSERT_FALSE(error) << "line " << error->line << "\n" << text;
        EXPECT_TRUE(back == p) << text << "\n---\n" << ProfileFile::Write(back);
        EXPECT_EQ(ProfileFile::Write(back), text);
    }
}

TEST(ProfileFile, ReadsWhatAPersonWrites) {
    // CR LF, a byte-order mark, comments, blanks around '=', keys in any order, the rest kept.
    const std::string text = "\xEF\xBB\xBF# 我的机床\r\n\r\nvardel-machine-profile=1\r\n"
                             "  g55 =  10 -20.5\t30  \r\nkind = lathe\r\nname =  小车床 \r\n";
    MachineProfile p;
    ASSERT_FALSE(ProfileFile::Read(text, p));
    EXPECT_EQ(p.name, "小车床");
    EXPECT_EQ(p.kind, MachineKind::Lathe);
    EXPECT_TRUE(p.workOffsets[1].known);
    EXPECT_EQ(p.workOffsets[1].origin[1], -20.5);
    EXPECT_FALSE(p.workOffsets[0].known);
    EXPECT_EQ(p.maxFeed, 0) << "a key left out keeps its default";
}

TEST(ProfileFile, RefusesBadFilesWithTheLineAndReason) {
    const std::string v = "vardel-machine-profile = 1\n";
    struct Bad {
        std::string text;
        std::uint32_t line;
        ProfileFault fault;
    };
    const Bad cases[] = {
        {"", 0, ProfileFault::NoVersion},
        {"# only a comment\n", 1, ProfileFault::NoVersion},
        {"name = x\n" + v, 1, ProfileFault::NoVersion},
        {"vardel-machine-profile = 2\n", 1, ProfileFault::UnknownVersion},
        {"vardel-machine-profile = 1x\n", 1, ProfileFault::NoVersion},
        {v + "name \xC0\xAF\n", 2, ProfileFault::NotUtf8},
        {v + "name = \xED\xA0\x80\n", 2, ProfileFault::NotUtf8},
        {v + "name = a\x01"
             "b\n",
         2, ProfileFault::ControlCharacter},
        {v + "max-feed 100\n", 2, ProfileFault::NotKeyValue},
        {v + "= 100\n", 2, ProfileFault::NotKeyValue},
        {v + "max-speed = 100\n", 2, ProfileFault::UnknownKey},
        {v + "max-feed = 100\n\nmax-feed = 200\n", 4, ProfileFault::DuplicateKey},
        {v + "max-feed = fast\n", 2, ProfileFault::BadNumber},
        {v + "max-feed = 1e999\n", 2, ProfileFault::BadNumber},
        {v + "max-feed = nan\n", 2, ProfileFault::BadNumber},
        {v + "max-feed = -1\n", 2, ProfileFault::OutOfRange},
        {v + "safe-z = +-1\n", 2, ProfileFault::BadNumber},
        {v + "max-feed =\n", 2, ProfileFault::BadNumber},
        {v + "x-travel = 10 -10\n", 2, ProfileFault::OutOfRange},
        {v + "x-travel = -10\n", 2, ProfileFault::BadNumber},
        {v + "g54 = 1 2 3 4\n", 2, ProfileFault::BadNumber},
        {v + "max-block-number = 4294967296\n", 2, ProfileFault::OutOfRange},
        {v + "max-block-number = -1\n", 2, ProfileFault::BadNumber},
        {v + "control = fanuc-ish\n", 2, ProfileFault::BadWord},
        {v + "check-no-feed = loud\n", 2, ProfileFault::BadWord},
        {v + "check-no-such = off\n", 2, ProfileFault::UnknownKey},
        {v + "g-codes = 0 1 1\n", 2, ProfileFault::NotAscending},
        {v + "g-codes = 0 90.1 90\n", 2, ProfileFault::NotAscending},
        {v + "g-codes = 0 1.25\n", 2, ProfileFault::BadNumber},
        {v + "m-codes = 10000\n", 2, ProfileFault::OutOfRange},
        {v + "tool = 3 10 50\ntool = 3 6 40\n", 3, ProfileFault::NotAscending},
        {v + "tool = 3 -10 50\n", 2, ProfileFault::OutOfRange},
        {v + "tool = 2 8\n", 2, ProfileFault::BadNumber},
        {v + std::string(ProfileFile::kMaxBytes, '#'), 0, ProfileFault::TooLarge},
    };
    for (const Bad& c : cases) {
        MachineProfile p;
        p.name = "unchanged";
        const auto error = ProfileFile::Read(c.text, p);
        ASSERT_TRUE(error) << c.text.substr(0, 80);
        EXPECT_EQ(error->line, c.line) << c.text.substr(0, 80);
        EXPECT_EQ(error->fault, c.fault) << c.text.substr(0, 80);
        EXPECT_EQ(p.name, "unchanged") << "a refused file leaves the profile as it was";
    }
}

TEST(BuiltinProfiles, HoldWhatTheirReadersRelyOn) {
    for (std::size_t i = 0; i < kBuiltinMachines; ++i) {
        const MachineProfile p = BuiltinProfiles::Get(static_cast<BuiltinMachine>(i));
        SCOPED_TRACE(i);
        EXPECT_TRUE(std::is_sorted(p.gCodes.begin(), p.gCodes.end()));
        EXPECT_TRUE(std::adjacent_find(p.gCodes.begin(), p.gCodes.end()) == p.gCodes.end());
        EXPECT_TRUE(std::is_sorted(p.mCodes.begin(), p.mCodes.end()));
        EXPECT_TRUE(std::adjacent_find(p.mCodes.begin(), p.mCodes.end()) == p.mCodes.end());
        for (const Axis& a : p.axes)
            EXPECT_LE(a.min, a.max);
        EXPECT_FALSE(p.WorkOffsetsKnown()) << "work offsets are the set-up's, never a built-in's";
    }
    const MachineProfile lathe = BuiltinProfiles::Get(BuiltinMachine::FanucLathe);
    EXPECT_EQ(lathe.kind, MachineKind::Lathe);
    EXPECT_TRUE(std::binary_search(lathe.gCodes.begin(), lathe.gCodes.end(), 710));
    const MachineProfile grbl = BuiltinProfiles::Get(BuiltinMachine::GrblRouter);
    EXPECT_FALSE(std::binary_search(grbl.gCodes.begin(), grbl.gCodes.end(), 810))
        << "the firmware has no canned cycles";
    EXPECT_TRUE(std::binary_search(grbl.gCodes.begin(), grbl.gCodes.end(), 382));
    EXPECT_TRUE(grbl.axes[0].TravelKnown());
}

} // namespace
} // namespace vardel::machine
