// The run-time's text-mode reading: any file bytes, read through a stream with any block sizes
// and any sequence of read sizes, deliver exactly the plain model's text; and the in-place
// conversion of one block gives the same at every vector level.
#include "FuzzSupport.h"
#include "SizeSequence.h"

#include "crt/TextConversion.h"
#include "crt/TextStream.h"
#include "support/TextModels.h"
#include "winapi/FileApi.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace vardel::crt;
using vardel::fuzz::SizeSequence;
using vardel::test::ModelTextRead;

namespace {

// The rules for one block on its own: what CrLfToLfInPlace must report.
InPlaceResult BlockModel(std::string_view block, std::string* text) {
    InPlaceResult r;
    text->clear();
    for (std::size_t i = 0; i < block.size(); ++i) {
        const char c = block[i];
        if (c == kCtrlZ) {
            r.stoppedAtCtrlZ = true;
            break;
        }
        if (c == kCr && i + 1 == block.size()) {
            r.pendingCr = true;
            break;
        }
        if (c == kCr && block[i + 1] == kLf)
            continue;
        text->push_back(c);
    }
    r.length = text->size();
    return r;
}

void CheckInPlace(std::string_view block) {
    std::string expected;
    const InPlaceResult model = BlockModel(block, &expected);
    for (VectorLevel level : {VectorLevel::Scalar, VectorLevel::Ssse3, VectorLevel::Avx512}) {
        // A block of exactly its size on the heap: a vector step that reads or writes past the
        // end is an overflow the address sanitizer sees.
        std::unique_ptr<char[]> data(new char[block.size() ? block.size() : 1]);
        std::memcpy(data.get(), block.data(), block.size());
        const InPlaceResult r = CrLfToLfInPlace(data.get(), block.size(), level);
        VARDEL_VERIFY(r.length == model.length);
        VARDEL_VERIFY(r.stoppedAtCtrlZ == model.stoppedAtCtrlZ);
        VARDEL_VERIFY(r.pendingCr == model.pendingCr);
        VARDEL_VERIFY(std::string_view(data.get(), r.length) == expected);
        if (r.pendingCr)
            VARDEL_VERIFY(data[block.size() - 1] == kCr);
    }
}

HANDLE OpenScratch() {
    HANDLE h = CreateFileA(vardel::fuzz::ScratchPath().c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    VARDEL_VERIFY(h != INVALID_HANDLE_VALUE);
    return h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider input(bytes, size);
    StreamTuning tuning;
    tuning.bufferSize = input.ConsumeIntegralInRange<std::size_t>(1, 300);
    tuning.blockSize = input.ConsumeIntegralInRange<std::size_t>(1, 300);
    SizeSequence reads(input.ConsumeIntegral<std::uint32_t>());
    const bool binary = input.ConsumeIntegralInRange<int>(0, 15) == 0;
    // Now and then a read of the file fails: which one, counted from the first.
    const int failingRead =
        input.ConsumeIntegralInRange<int>(0, 15) == 0 ? input.ConsumeIntegralInRange<int>(1, 8) : 0;
    const std::string file = input.ConsumeRemainingBytesAsString();

    CheckInPlace(file);

    vardel::fuzz::WriteScratch(file);
    StreamError error;
    auto stream = TextStream::Attach(OpenScratch(), binary ? "rb" : "rt", &error, tuning);
    VARDEL_VERIFY(stream);
    const std::string expected = binary ? file : ModelTextRead(file);
    if (failingRead)
        vardel::files::testing::FailCall(vardel::files::testing::Call::Read, failingRead, EIO);

    std::string got;
    std::vector<char> chunk;
    for (int stalls = 0; stalls < 3;) {
        const std::size_t count = reads.Next(2 * tuning.bufferSize + 3);
        chunk.assign(count ? count : 1, '\xEE');
        const std::size_t n = stream->Read(chunk.data(), count);
        VARDEL_VERIFY(n <= count);
        got.append(chunk.data(), n);
        if (stream->HasError())
            break;
        VARDEL_VERIFY(got.size() <= expected.size());
        if (count > 0 && n < count) {
            VARDEL_VERIFY(stream->AtEnd()); // fewer only at the end of the text
            ++stalls;                       // and every later read delivers nothing
            VARDEL_VERIFY(n == 0 || stalls == 1);
        }
    }
    vardel::files::testing::ClearFailures();

    if (stream->HasError()) {
        VARDEL_VERIFY(failingRead != 0);
        // What came before the failure is the text so far; a CR whose follower could not be
        // read is delivered as a CR.
        std::string head = got;
        if (!head.empty() && head.back() == kCr && expected.compare(0, head.size(), head) != 0)
            head.pop_back();
        VARDEL_VERIFY(expected.compare(0, head.size(), head) == 0);
    } else {
        VARDEL_VERIFY(got == expected);
        // A seek back to the start forgets the end (and a Ctrl-Z): one large read gives it all.
        VARDEL_VERIFY(stream->Seek(0, SeekOrigin::Begin));
        std::string again(file.size() + 1, '\0');
        again.resize(stream->Read(again.data(), again.size()));
        VARDEL_VERIFY(again == expected);
    }
    VARDEL_VERIFY(stream->Close());
    return 0;
}
