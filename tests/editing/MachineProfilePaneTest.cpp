// The toolpath pane's machine profile in the program with the real component: the built-ins
// named from the string table and the user's profiles folder read from disk at start (a file
// that is not a profile left out, nothing written there), the guess from the program and its
// file's name, and a chosen profile that wins over the guess, draws G55 where its zero lies and
// shows the travel as a box.
#include "ToolpathPaneProgram.h"
#include "support/TempDir.h"

#include "resource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using vardel::machine::BuiltinMachine;
using vardel::test::ListFolder;
using vardel::test::TempDir;
using vardel::testing::Modifiers;
using vardel::testing::ProgramDriver;

namespace {

// $XDG_CONFIG_HOME for one test, put back after it.
class ConfigHome {
public:
    explicit ConfigHome(const std::string& path) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_old = old, m_had = true;
        setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    }
    ~ConfigHome() {
        if (m_had)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

private:
    std::string m_old;
    bool m_had = false;
};

// The pane's program as these tests drive it: one program dropped after another on the same
// pane.
class ProfileProgram : public vardel::test::PaneProgram {
public:
    using PaneProgram::PaneProgram;
    // Opens a program by a drop, shows the pane by its key (once), and waits for the run.
    bool Open(const std::string& path) {
        Drop(path);
        Driver().Settle();
        if (!Pane())
            Key('T', Modifiers::Control);
        return WaitForRun();
    }
    template <class T, class F> T Query(F f) {
        return Driver().Query<T>([&] { return f(PaneObject()); });
    }
    float LastEndX() {
        return Query<float>([](CToolpathPane& p) {
            const auto& path = p.GetPath();
            return path.Empty() ? -1e9f : path.At(path.Size() - 1).end.x;
        });
    }
    // Pixels not white in the pane's column that shows the path's point x (at Y 0, Z 0).
    int InkInColumnOf(float x) {
        const POINT at = Query<POINT>([x](CToolpathPane& p) { return p.PointOfPath({x, 0, 0}); });
        const auto img = Driver().Capture(Pane());
        const int plotBottom =
            img.height - CToolpathPane::kStatusHeight - 2 * CToolpathPane::kWarningRowHeight;
        EXPECT_TRUE(at.x >= 0 && at.x < img.width) << at.x;
        if (at.x < 0 || at.x >= img.width)
            return 0;
        int ink = 0;
        for (int y = 30; y < plotBottom; ++y)
            ink += img.Rgb(at.x, y) != vardel::test::kWhite ? 1 : 0;
        return ink;
    }
};

// A shop's machine: G55 100 mm right of G54; X travels from 362 mm left of G54's zero to
// 50 mm right of it (the program's second part goes beyond).
const char* const kShopProfile = "vardel-machine-profile = 1\n"
                                 "name = 车间 3 号机\n"
                                 "x-travel = -762 -350\n"
                                 "y-travel = -406 0\n"
                                 "z-travel = -508 0\n"
                                 "g54 = -400 -200 -300\n"
                                 "g55 = -300 -200 -300\n";

const char* const kTwoParts = "G90 G21 G17\nT1 M6\nG54 G0 X0 Y0 Z5\nG1 Z-1 F100\nG1 X10\n"
                              "G55 G0 X0 Y0\nG1 X10\nG0 Z5\nM30\n";

} // namespace

TEST(MachineProfilePane, TheUsersProfilesAreOfferedAndAChosenOneWinsOverTheGuess) {
    TempDir dir;
    const std::string profiles = dir / "config/vardel/profiles";
    std::filesystem::create_directories(profiles);
    vardel::test::WriteBytes(profiles + "/shop.profile", kShopProfile);
    vardel::test::WriteBytes(profiles + "/broken.profile", "vardel-machine-profile = 1\nfeed\n");
    vardel::test::WriteBytes(profiles + "/notes.txt", kShopProfile);
    const std::string listed = ListFolder(profiles);
    const std::string prog = dir.Put("two.nc", kTwoParts);
    ConfigHome home(dir / "config");
    ProgramDriver::Run([&](ProgramDriver& d) {
        ProfileProgram p(d);
        ASSERT_TRUE(p.Open(prog));
        // The eight built-ins named from the string table, then the folder's one profile.
        ASSERT_EQ(p.Query<std::size_t>([](auto& pane) { return pane.GetProfiles().GetCount(); }),
                  9u);
        EXPECT_EQ(p.Query<std::string>([](auto& pane) { return pane.GetProfiles().Get(0).name; }),
                  "Fanuc 式铣床");
        EXPECT_EQ(p.Query<std::string>([](auto& pane) { return pane.GetProfiles().Get(8).name; }),
                  "车间 3 号机");
        EXPECT_EQ(p.Query<int>([](auto& pane) { return pane.GetChosenProfile(); }),
                  CToolpathPane::kGuessProfile);
        // The guess knows no offsets: G55's X10 is drawn at its own zero's 10.
        EXPECT_FLOAT_EQ(p.LastEndX(), 10);

        d.OnGui([&] { p.PaneObject().ChooseProfile(8); });
        ASSERT_TRUE(p.WaitForRun());
        EXPECT_FLOAT_EQ(p.LastEndX(), 110) << "G55 drawn 100 mm right of G54";
        // The travel's right edge, a dotted line down the plot at X 50; X 40 beside it crosses
        // the same moves.
        EXPECT_GT(p.InkInColumnOf(50), p.InkInColumnOf(40) + 20);

        // The choice holds through an edit of the program's beginning, which guesses again (a
        // named parameter: LinuxCNC's).
        d.OnGui([&] { SendMessageA(p.Editor(), SCI_SETSEL, 0, 0); });
        d.OnGui([&] {
            SendMessageA(p.Editor(), SCI_REPLACESEL, 0, reinterpret_cast<LPARAM>("#<depth> = 1\n"));
        });
        ASSERT_TRUE(p.WaitForRun());
        EXPECT_EQ(p.Query<int>([](auto& pane) { return pane.GetChosenProfile(); }), 8);
        EXPECT_EQ(p.Query<std::size_t>([](auto& pane) { return pane.GetGuessedProfile(); }),
                  static_cast<std::size_t>(BuiltinMachine::LinuxCncMill));
        EXPECT_FLOAT_EQ(p.LastEndX(), 110);

        d.OnGui([&] { p.PaneObject().ChooseProfile(CToolpathPane::kGuessProfile); });
        ASSERT_TRUE(p.WaitForRun());
        EXPECT_EQ(p.Query<std::string>([](auto& pane) { return pane.GetProfile().name; }),
                  "LinuxCNC 铣床");
        EXPECT_FLOAT_EQ(p.LastEndX(), 10);
        d.CloseAll();
    });
    EXPECT_EQ(ListFolder(profiles), listed) << "nothing is written to the profiles folder";
}

TEST(MachineProfilePane, TheGuessFollowsTheProgramAndItsFileName) {
    TempDir dir;
    ConfigHome home(dir / "config"); // no such folder: the built-ins alone
    struct Row {
        const char* file;
        const char* program;
        BuiltinMachine expected;
        const char* name;
    };
    const Row rows[] = {
        {"part.ngc", "G0 X0 Y0 Z5\nG1 Z-1 F100\nM2\n", BuiltinMachine::LinuxCncMill,
         "LinuxCNC 铣床"},
        {"turn.nc", "G0 X52 Z2\nG71 U2 R0.5\nG71 P10 Q20 U1 W0\nN10 G0 X20\nN20 G1 Z-10\nM30\n",
         BuiltinMachine::FanucLathe, "Fanuc 式车床"},
        {"PART.MPF", "G0 X0 Y0 Z5\nG1 Z-1 F100\nM30\n", BuiltinMachine::SinumerikMill,
         "Sinumerik 铣床"},
        {"plate.h", "0 BEGIN PGM PLATE MM\n1 L X+0 Y+0 Z+5 FMAX\n2 END PGM PLATE MM\n",
         BuiltinMachine::HeidenhainMill, "Heidenhain 铣床"},
        {"part.nc", "G0 X0 Y0 Z5\nG1 Z-1 F100\nM30\n", BuiltinMachine::FanucMill, "Fanuc 式铣床"},
    };
    std::vector<std::string> paths;
    for (const Row& row : rows)
        paths.push_back(dir.Put(row.file, row.program));
    ProgramDriver::Run([&](ProgramDriver& d) {
        ProfileProgram p(d);
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            ASSERT_TRUE(p.Open(paths[i])) << rows[i].file;
            EXPECT_EQ(p.Query<std::size_t>([](auto& pane) { return pane.GetGuessedProfile(); }),
                      static_cast<std::size_t>(rows[i].expected))
                << rows[i].file;
            EXPECT_EQ(p.Query<std::string>([](auto& pane) { return pane.GetProfile().name; }),
                      rows[i].name)
                << rows[i].file;
        }
        d.CloseAll();
    });
    EXPECT_FALSE(std::filesystem::exists(dir / "config")) << "no folder is made";
}

TEST(MachineProfilePane, EveryRefusalIsToldWithItsLineAndAReasonFromTheStringTable) {
    using vardel::machine::ProfileError;
    using vardel::machine::ProfileFault;
    ProgramDriver::Run([&](ProgramDriver& d) {
        d.WaitForWindow("Vardel");
        std::vector<std::string> reasons;
        for (int f = 0; f <= static_cast<int>(ProfileFault::ControlCharacter); ++f)
            reasons.push_back(d.Query<std::string>([f] {
                return CMachineProfiles::DescribeError(
                           ProfileError{0, static_cast<ProfileFault>(f)})
                    .str();
            }));
        for (std::size_t i = 0; i < reasons.size(); ++i) {
            EXPECT_FALSE(reasons[i].empty()) << i;
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_NE(reasons[i], reasons[j]) << i << " " << j;
        }
        EXPECT_EQ(d.Query<std::string>([] {
            return CMachineProfiles::DescribeError(ProfileError{7, ProfileFault::UnknownKey}).str();
        }),
                  "第 7 行: 没有这个键。");
        d.CloseAll();
    });
}
