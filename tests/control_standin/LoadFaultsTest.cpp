// Faults while a file loads: a failing read, a file that another program shortens, lengthens,
// replaces or removes while it is measured and read, and a buffer that cannot be had. Each
// leaves the document, the component and the remembered path as they were, reports the
// platform's text for what happened, and holds nothing open afterwards.
#include "control_standin/StandinFixture.h"

#include "afx/CMemoryException.h"
#include "crt/FileBuffer.h"
#include "winapi/FileApi.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include <unistd.h>

namespace faults = vardel::files::testing;

namespace {

// Large enough that the stream reads it in several blocks, so that a fault can come between
// two reads of the one LoadFile.
constexpr std::size_t kLargeFile = 3 << 20;

std::string Program(std::size_t size, char fill) {
    std::string text;
    for (int n = 1; text.size() < size; ++n)
        text += "N" + std::to_string(n) + " G01 X" + fill + "1.5 Y2.25\r\n";
    text.resize(size);
    return text;
}

class LoadFaults : public ControlOnStandin {
protected:
    void SetUp() override {
        ControlOnStandin::SetUp();
        if (HasFatalFailure())
            return;
        m_kept = m_dir.Put("kept.nc", "KEEP\r\n");
        ASSERT_TRUE(m_ctrl->LoadFile(m_kept.c_str()));
        m_standin.Reset();
    }
    void TearDown() override {
        faults::ClearFailures();
        vardel::crt::testing::FailAllocationsFrom(0);
        m_standin.SetRefusal(0);
        m_standin.SetState(false, 0);
        ControlOnStandin::TearDown();
    }

    // Loads path, which must raise; gives the exception's text, and checks that nothing changed.
    std::string FailingLoad(const std::string& path) {
        std::string text = "(no exception)";
        try {
            m_ctrl->LoadFile(path.c_str());
        } catch (CException* e) {
            char buffer[512] = {};
            e->GetErrorMessage(buffer, sizeof buffer);
            text = buffer;
            e->Delete();
        }
        EXPECT_TRUE(m_standin.Messages().empty()) << "the component was told to change";
        EXPECT_EQ(m_standin.Text(), "KEEP\n");
        EXPECT_EQ(std::string(m_ctrl->GetDocumentFile()), m_kept);
        return text;
    }

    vardel::test::TempDir m_dir;
    std::string m_kept;
};

struct ChangeCase {
    const char* what;
    int read;                                       // before which read of the file it happens
    std::function<void(const std::string&)> change; // done to the file by "another program"
};

} // namespace

TEST_F(LoadFaults, ReadErrorInTheMiddleOfTheFile) {
    const std::string path = m_dir.Put("big.nc", Program(kLargeFile, '1'));
    faults::FailCall(faults::Call::Read, 2, EIO); // the first block came, the second fails
    EXPECT_EQ(FailingLoad(path), "An unknown error occurred while accessing " + path + ".");

    faults::ClearFailures(); // the file was let go: it loads now
    m_standin.Reset();
    EXPECT_TRUE(m_ctrl->LoadFile(path.c_str()));
    EXPECT_EQ(std::string(m_ctrl->GetDocumentFile()), path);
}

// Here advisory locks keep out only programs that ask for them; any other program may change
// the file while it is read. What it did must not become the document, cut short or mixed.
TEST_F(LoadFaults, FileChangedByAnotherProgramWhileItIsRead) {
    const auto shorten = [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 1000), 0); };
    const auto lengthen = [](const std::string& p) {
        FILE* f = std::fopen(p.c_str(), "ab");
        ASSERT_NE(f, nullptr);
        std::fputs("N999999 M30\r\n", f);
        std::fclose(f);
    };
    const auto replace = [this](const std::string& p) {
        const std::string fresh = m_dir.Put("fresh.nc", Program(kLargeFile, '2'));
        ASSERT_EQ(std::rename(fresh.c_str(), p.c_str()), 0);
    };
    const auto remove = [](const std::string& p) { ASSERT_EQ(::unlink(p.c_str()), 0); };
    const ChangeCase cases[] = {
        {"shortened after it was measured", 1, shorten},
        {"lengthened after it was measured", 1, lengthen},
        {"shortened between two reads", 2, shorten},
        {"lengthened between two reads", 2, lengthen},
        {"replaced by another file between two reads", 2, replace},
        {"removed between two reads", 2, remove},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = m_dir.Put("changing.nc", Program(kLargeFile, '1'));
        faults::OnCall(faults::Call::Read, c.read, [&] { c.change(path); });
        EXPECT_EQ(FailingLoad(path), "A sharing violation occurred while accessing " + path + ".");
        faults::ClearFailures();
        m_standin.Reset();
    }
}

TEST_F(LoadFaults, BufferThatCannotBeHad) {
    const std::string path = m_dir.Put("big.nc", Program(kLargeFile, '1'));
    vardel::crt::testing::FailAllocationsFrom(kLargeFile);
    EXPECT_EQ(FailingLoad(path), "Out of memory.");

    vardel::crt::testing::FailAllocationsFrom(0);
    EXPECT_TRUE(m_ctrl->LoadFile(path.c_str())); // nothing was left holding the file
}

// The component refuses the text: raised like the other load failures. A component that changed
// nothing (it stayed read-only) still holds the old text under its path; one that emptied the
// document and then had no memory for the text leaves an empty document that stands for no
// file, so that no save can empty the file that failed to load or the one before.
TEST_F(LoadFaults, AComponentThatRefusesTheTextIsReportedAndNoDocumentStandsForTheWrongFile) {
    const std::string other = m_dir.Put("other.nc", "OTHER\r\n");
    m_standin.SetState(true, 0);
    m_standin.SetRefusal(1);
    try {
        m_ctrl->LoadFile(other.c_str());
        ADD_FAILURE() << "loaded into a read-only component";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::accessDenied);
        EXPECT_EQ(std::string(e->m_strFileName), other);
        e->Delete();
    }
    EXPECT_EQ(m_standin.Text(), "KEEP\n");
    EXPECT_EQ(std::string(m_ctrl->GetDocumentFile()), m_kept);

    m_standin.SetRefusal(2);
    m_standin.SetState(false, 0);
    bool bRaised = false;
    try {
        m_ctrl->LoadFile(other.c_str());
    } catch (CMemoryException* e) {
        bRaised = true;
        e->Delete();
    }
    EXPECT_TRUE(bRaised);
    EXPECT_EQ(m_standin.Text(), "");
    EXPECT_TRUE(m_ctrl->GetDocumentFile().IsEmpty());
    EXPECT_TRUE(m_standin.AtSavePoint()) << "nothing typed to ask about";
    EXPECT_FALSE(m_ctrl->SaveFile(CString())) << "the empty document has no file to save over";
    EXPECT_EQ(vardel::test::ReadBytes(m_kept), "KEEP\r\n");
    EXPECT_EQ(vardel::test::ReadBytes(other), "OTHER\r\n");
}
