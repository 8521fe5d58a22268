// The run-time's text stream on real files: the conversion rules in both directions, their
// independence from block boundaries, Ctrl-Z, and the reporting of failed system calls.
#include "crt/TextConversion.h"
#include "crt/TextStream.h"
#include "support/RandomSeed.h"
#include "support/TempDir.h"
#include "support/TextModels.h"
#include "winapi/FileApi.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using vardel::crt::StreamError;
using vardel::crt::StreamTuning;
using vardel::crt::TextStream;
using vardel::test::ReadBytes;
using vardel::test::TempDir;
using vardel::test::WriteBytes;
namespace faults = vardel::files::testing;

namespace {

// The reading and writing rules, a byte at a time.
using vardel::test::ModelTextRead;
using vardel::test::ModelTextWrite;

std::unique_ptr<TextStream> OpenStream(const std::string& path, const char* mode,
                                       const StreamTuning& tuning = {}) {
    const bool reading = mode[0] == 'r';
    HANDLE h = CreateFileA(path.c_str(), reading ? GENERIC_READ : GENERIC_WRITE, 0, nullptr,
                           reading ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << path << " error " << GetLastError();
    StreamError error;
    auto stream = TextStream::Attach(h, mode, &error, tuning);
    EXPECT_TRUE(stream) << "errno " << error.errnoValue;
    return stream;
}

// Reads everything with requests of the given sizes in turn (repeating the last).
std::string ReadAll(TextStream& stream, const std::vector<std::size_t>& requests) {
    std::string out;
    for (std::size_t i = 0;; ++i) {
        const std::size_t want = requests[std::min(i, requests.size() - 1)];
        std::string piece(want, '?');
        const std::size_t got = stream.Read(piece.data(), want);
        EXPECT_LE(got, want);
        out.append(piece, 0, got);
        if (got < want)
            break;
    }
    return out;
}

struct ReadCase {
    const char* name;
    std::string file;
    std::string document;
};

const std::vector<ReadCase> kReadCases = {
    {"empty", "", ""},
    {"crlf_lines", "A\r\nB\r\n", "A\nB\n"},
    {"lone_cr_kept", "A\rB", "A\rB"},
    {"cr_at_end_kept", "A\r", "A\r"},
    {"lf_kept", "A\nB\n\r", "A\nB\n\r"},
    {"cr_cr_lf", "\r\r\n", "\r\n"},
    {"blank_lines", "\r\n\r\n\r\n", "\n\n\n"},
    {"ctrl_z_ends",
     "A\x1a"
     "B\r\n",
     "A"},
    {"ctrl_z_first",
     "\x1a"
     "ABC",
     ""},
    {"cr_before_ctrl_z", "A\r\x1a\n", "A\r"},
    {"nul_kept", std::string("A\0B\r\n\0", 6), std::string("A\0B\n\0", 5)},
    {"high_bytes_kept", "\xe4\xb8\xad\r\n\xff\xfe", "\xe4\xb8\xad\n\xff\xfe"},
    {"long_line", std::string(100, 'x') + "\r\n" + std::string(37, 'y') + "\r",
     std::string(100, 'x') + "\n" + std::string(37, 'y') + "\r"},
};

// Small buffers put every byte of the cases above on some block boundary.
const std::vector<StreamTuning> kTunings = {
    {}, {1, 1, 64}, {2, 3, 64}, {3, 2, 64}, {5, 7, 64}, {16, 17, 64},
};

} // namespace

TEST(TextStreamRead, ConversionTableWhateverTheBlocks) {
    TempDir dir;
    for (const auto& c : kReadCases) {
        const std::string path = dir / c.name;
        WriteBytes(path, c.file);
        for (const auto& t : kTunings) {
            for (const std::size_t request : {std::size_t{1}, std::size_t{4}, c.file.size() + 1}) {
                SCOPED_TRACE(::testing::Message()
                             << c.name << " buffer " << t.bufferSize << " block " << t.blockSize
                             << " request " << request);
                auto stream = OpenStream(path, "rt", t);
                ASSERT_TRUE(stream);
                EXPECT_EQ(ReadAll(*stream, {request}), c.document);
                EXPECT_TRUE(stream->AtEnd());
                EXPECT_FALSE(stream->HasError());
                EXPECT_TRUE(stream->Close());
            }
        }
    }
}

TEST(TextStreamRead, BinaryModeChangesNothing) {
    TempDir dir;
    const std::string bytes("A\r\nB\x1a\r", 7);
    WriteBytes(dir / "b", bytes);
    auto stream = OpenStream(dir / "b", "rb", {2, 3, 64});
    ASSERT_TRUE(stream);
    EXPECT_EQ(ReadAll(*stream, {3}), bytes);
}

TEST(TextStreamRead, CtrlZEndsEveryLaterReadUntilASeek) {
    TempDir dir;
    WriteBytes(dir / "z", "AB\x1a"
                          "CD\r\nEF");
    auto stream = OpenStream(dir / "z", "rt", {1, 1, 64});
    ASSERT_TRUE(stream);
    char buf[16];
    EXPECT_EQ(stream->Read(buf, sizeof buf), 2u);
    EXPECT_EQ(stream->Read(buf, sizeof buf), 0u);
    EXPECT_EQ(stream->Read(buf, 1), 0u);
    EXPECT_TRUE(stream->AtEnd());
    EXPECT_EQ(stream->CtrlZPosition(), 2);
    ASSERT_TRUE(stream->Seek(3, vardel::crt::SeekOrigin::Begin));
    EXPECT_EQ(stream->CtrlZPosition(), -1) << "a seek forgets it";
    ASSERT_EQ(stream->Read(buf, sizeof buf), 5u);
    EXPECT_EQ(std::string(buf, 5), "CD\nEF");
}

TEST(TextStreamRead, PositionsCountFileBytesAndLengthIsTheFileSize) {
    TempDir dir;
    WriteBytes(dir / "p", "A\r\nBC\r\n");
    auto stream = OpenStream(dir / "p", "rt", {4, 4, 64});
    ASSERT_TRUE(stream);
    char buf[2];
    ASSERT_EQ(stream->Read(buf, 2), 2u); // "A\n" from the first 3 file bytes, 4 read ahead
    EXPECT_EQ(stream->Tell(), 3);
    ASSERT_TRUE(stream->Seek(0, vardel::crt::SeekOrigin::End));
    EXPECT_EQ(stream->Tell(), 7);
    ASSERT_TRUE(stream->Seek(3, vardel::crt::SeekOrigin::Begin));
    ASSERT_EQ(stream->Read(buf, 2), 2u);
    EXPECT_EQ(std::string(buf, 2), "BC");
}

// Random files full of CR, LF, Ctrl-Z and NUL, read with random block sizes and random request
// sizes, against the byte-at-a-time model. Set VARDEL_SEED to repeat a run.
TEST(TextStreamRead, RandomFilesMatchTheModel) {
    const unsigned seed = vardel::test::RandomSeed("TextStreamRead.RandomFilesMatchTheModel");
    std::mt19937 rng(seed);
    TempDir dir;
    const std::string path = dir / "random";
    const char alphabet[] = {'\r', '\n', '\r', '\n', '\r', '\x1a', '\0', 'a', 'b', 'N'};
    for (int round = 0; round < 300; ++round) {
        std::string file(rng() % 200, '\0');
        const bool withCtrlZ = rng() % 4 == 0;
        for (auto& c : file) {
            c = alphabet[rng() % sizeof alphabet];
            if (c == '\x1a' && !withCtrlZ)
                c = '\r';
        }
        WriteBytes(path, file);
        const StreamTuning tuning{1 + rng() % 24, 1 + rng() % 24, 64};
        std::vector<std::size_t> requests;
        for (int i = 0; i < 8; ++i)
            requests.push_back(rng() % 3 == 0 ? 1 + rng() % 300 : 1 + rng() % 30);
        auto stream = OpenStream(path, "rt", tuning);
        ASSERT_TRUE(stream);
        ASSERT_EQ(ReadAll(*stream, requests), ModelTextRead(file))
            << "seed " << seed << " round " << round << " buffer " << tuning.bufferSize << " block "
            << tuning.blockSize;
        // Where the text ended, in file bytes, wherever the blocks began.
        const std::size_t ctrlZ = file.find('\x1a');
        ASSERT_EQ(stream->CtrlZPosition(),
                  ctrlZ == std::string::npos ? -1 : static_cast<std::int64_t>(ctrlZ))
            << "seed " << seed << " round " << round;
    }
}

// The in-place conversion on its own, at every vector level the processor has, over blocks long
// enough for several of its widest steps, against the model. The pending CR at the end is
// resolved as the stream would when nothing follows.
TEST(TextConversion, InPlaceMatchesTheModelAtEveryVectorLevel) {
    using vardel::crt::VectorLevel;
    std::mt19937 rng(20240611);
    const char alphabet[] = {'\r', '\n', 'x', 'y', '\r', '\n', '\0', '\x1a'};
    for (const VectorLevel level : {VectorLevel::Scalar, VectorLevel::Ssse3, VectorLevel::Avx512}) {
        if (level > vardel::crt::BestVectorLevel())
            continue;
        for (int round = 0; round < 3000; ++round) {
            std::string file(rng() % 400, '\0');
            // Mostly without Ctrl-Z, so that the text runs through many steps.
            const std::size_t letters = round % 4 == 0 ? sizeof alphabet : sizeof alphabet - 1;
            for (auto& c : file)
                c = alphabet[rng() % letters];
            std::string block = file;
            const auto r = vardel::crt::CrLfToLfInPlace(block.data(), block.size(), level);
            std::string got = block.substr(0, r.length);
            if (r.pendingCr) {
                EXPECT_EQ(file.back(), '\r');
                got += '\r';
            }
            ASSERT_EQ(got, ModelTextRead(file))
                << "level " << static_cast<int>(level) << " round " << round;
            ASSERT_EQ(r.stoppedAtCtrlZ, file.find('\x1a') != std::string::npos);
        }
    }
}

// The count of what writing adds, over lengths around the vector steps and the lanes' limit (255
// steps of 16 bytes), an LF-only text among them, against a plain count.
TEST(TextConversion, LfCountMatchesAPlainCount) {
    std::mt19937 rng(20261230);
    for (const std::size_t size : {0, 1, 15, 16, 17, 4079, 4080, 4081, 70001}) {
        for (const int lfPercent : {0, 7, 100}) {
            std::string text(size, 'x');
            for (auto& c : text)
                if (static_cast<int>(rng() % 100) < lfPercent)
                    c = '\n';
            EXPECT_EQ(vardel::crt::CountLf(text.data(), text.size()),
                      static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')))
                << size << " bytes, " << lfPercent << "% LF";
        }
    }
}

struct WriteCase {
    const char* name;
    std::string document;
    std::string file;
};

TEST(TextStreamWrite, ConversionTableAndDocumentCounts) {
    const std::vector<WriteCase> cases = {
        {"empty", "", ""},
        {"lf", "A\nB", "A\r\nB"},
        {"crlf_gets_another_cr", "A\r\nB", "A\r\r\nB"},
        {"lone_cr_ctrl_z_nul", std::string("\r\x1a\0", 3), std::string("\r\x1a\0", 3)},
        {"only_lfs", "\n\n\n", "\r\n\r\n\r\n"},
        {"long", std::string(70, 'x') + "\n" + std::string(40, '\n') + "y",
         std::string(70, 'x') + "\r\n" + ModelTextWrite(std::string(40, '\n')) + "y"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        for (const std::size_t outBuffer :
             {std::size_t{64}, std::size_t{65}, std::size_t{1} << 20}) {
            SCOPED_TRACE(::testing::Message() << c.name << " buffer " << outBuffer);
            const std::string path = dir / c.name;
            WriteBytes(path, "old content that must go");
            auto stream = OpenStream(path, "wt", {16, 16, outBuffer});
            ASSERT_TRUE(stream);
            EXPECT_EQ(stream->Write(c.document.data(), c.document.size()), c.document.size());
            ASSERT_TRUE(stream->Close());
            EXPECT_EQ(ReadBytes(path), c.file);
        }
    }
}

TEST(TextStreamWrite, RandomDocumentsInRandomPiecesMatchTheModel) {
    std::mt19937 rng(7);
    TempDir dir;
    const char alphabet[] = {'\n', '\n', '\r', 'a', 'b', '\0', '\x1a'};
    for (int round = 0; round < 200; ++round) {
        std::string doc(rng() % 400, '\0');
        for (auto& c : doc)
            c = alphabet[rng() % sizeof alphabet];
        const std::string path = dir / "w";
        auto stream = OpenStream(path, "wt", {16, 16, 64 + rng() % 100});
        ASSERT_TRUE(stream);
        for (std::size_t at = 0; at < doc.size();) {
            const std::size_t n = std::min<std::size_t>(doc.size() - at, 1 + rng() % 150);
            ASSERT_EQ(stream->Write(doc.data() + at, n), n);
            at += n;
        }
        ASSERT_TRUE(stream->Close());
        ASSERT_EQ(ReadBytes(path), ModelTextWrite(doc)) << "round " << round;
        // And back: reading gives the document again unless it holds CR LF or Ctrl-Z.
        auto back = OpenStream(path, "rt");
        ASSERT_TRUE(back);
        EXPECT_EQ(ReadAll(*back, {1000}), ModelTextRead(ModelTextWrite(doc)));
    }
}

class TextStreamFailures : public ::testing::Test {
protected:
    void TearDown() override { faults::ClearFailures(); }
    TempDir dir;
};

TEST_F(TextStreamFailures, AFailedReadIsReportedWithItsCodes) {
    WriteBytes(dir / "r", std::string(100, 'x'));
    auto stream = OpenStream(dir / "r", "rt", {8, 8, 64});
    ASSERT_TRUE(stream);
    faults::FailCall(faults::Call::Read, 3, EIO);
    char buf[100];
    EXPECT_EQ(stream->Read(buf, sizeof buf), 16u); // two blocks came before the failure
    EXPECT_TRUE(stream->HasError());
    EXPECT_FALSE(stream->AtEnd());
    EXPECT_EQ(stream->LastError().errnoValue, EIO);
    EXPECT_EQ(stream->LastError().osError, static_cast<DWORD>(ERROR_GEN_FAILURE));
}

TEST_F(TextStreamFailures, AFailedLookAheadAfterABlockEndingInCrStillDeliversTheCrAndReports) {
    WriteBytes(dir / "r", "abc\r\nd");
    auto stream = OpenStream(dir / "r", "rt", {4, 4, 64});
    ASSERT_TRUE(stream);
    faults::FailCall(faults::Call::Read, 2, EIO); // the one-byte read after "abc\r"
    char buf[8];
    EXPECT_EQ(stream->Read(buf, sizeof buf), 4u);
    EXPECT_EQ(std::string(buf, 4), "abc\r");
    EXPECT_TRUE(stream->HasError());
}

TEST_F(TextStreamFailures, AFailedWriteOutShortensTheCountAndCloseReportsIt) {
    WriteBytes(dir / "w", "old");
    auto stream = OpenStream(dir / "w", "wt", {16, 16, 64});
    ASSERT_TRUE(stream);
    faults::FailCall(faults::Call::Write, 1, EIO);
    const std::string doc(200, 'x');
    EXPECT_LT(stream->Write(doc.data(), doc.size()), doc.size());
    EXPECT_EQ(stream->LastError().errnoValue, EIO);
    EXPECT_EQ(stream->LastError().osError, static_cast<DWORD>(ERROR_GEN_FAILURE));
    EXPECT_FALSE(stream->Close()); // the replacement is not committed
    EXPECT_EQ(ReadBytes(dir / "w"), "old");
}

TEST_F(TextStreamFailures, UnknownModesAreRefusedAndTheHandleReleased) {
    WriteBytes(dir / "m", "x");
    for (const char* mode : {"r+", "x", "rq", ""}) {
        HANDLE h =
            CreateFileA((dir / "m").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        StreamError error;
        EXPECT_FALSE(TextStream::Attach(h, mode, &error)) << mode;
        EXPECT_EQ(error.errnoValue, EINVAL) << mode;
        // Released: the next exclusive open is not refused as shared.
        HANDLE again =
            CreateFileA((dir / "m").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(again, INVALID_HANDLE_VALUE) << mode;
        CloseHandle(again);
    }
}
