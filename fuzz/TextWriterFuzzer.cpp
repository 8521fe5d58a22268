// The run-time's text-mode writing: any document bytes, written through a stream in any pieces
// with any output buffer, reach the file as the plain model's bytes (LF as CR LF), and reading
// the file back in text mode gives the document again, up to its first Ctrl-Z. The conversion
// into a short destination stops only where the next byte's file form does not fit.
#include "FuzzSupport.h"
#include "SizeSequence.h"

#include "crt/TextConversion.h"
#include "crt/TextStream.h"
#include "support/TextModels.h"
#include "winapi/FileApi.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>
#include <vector>

using namespace vardel::crt;
using vardel::fuzz::SizeSequence;
using vardel::test::ModelTextWrite;

namespace {

void CheckExpansion(std::string_view document, SizeSequence& sizes) {
    const std::string expected = ModelTextWrite(document);
    VARDEL_VERIFY(CountLf(document.data(), document.size()) == expected.size() - document.size());
    std::string out;
    std::size_t taken = 0;
    for (int idle = 0; taken < document.size() && idle < 64;) {
        const std::size_t capacity = sizes.Next(40);
        std::unique_ptr<char[]> dest(new char[capacity ? capacity : 1]);
        const ExpandResult r =
            LfToCrLf(document.data() + taken, document.size() - taken, dest.get(), capacity);
        VARDEL_VERIFY(r.consumed <= document.size() - taken);
        VARDEL_VERIFY(r.produced <= capacity);
        VARDEL_VERIFY(std::string_view(dest.get(), r.produced) ==
                      ModelTextWrite(document.substr(taken, r.consumed)));
        taken += r.consumed;
        out.append(dest.get(), r.produced);
        if (taken < document.size()) {
            const std::size_t next = document[taken] == kLf ? 2 : 1;
            VARDEL_VERIFY(r.produced + next > capacity); // it stopped only for want of room
        }
        idle = r.consumed ? 0 : idle + 1;
    }
    if (taken == document.size())
        VARDEL_VERIFY(out == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider input(bytes, size);
    StreamTuning tuning;
    tuning.writeBufferSize = input.ConsumeIntegralInRange<std::size_t>(64, 400);
    SizeSequence sizes(input.ConsumeIntegral<std::uint32_t>());
    // Writing over an existing file replaces it through a new file; a new file is written in
    // place. Both paths are taken.
    const bool replace = input.ConsumeBool();
    const bool binary = input.ConsumeIntegralInRange<int>(0, 15) == 0;
    const std::string document = input.ConsumeRemainingBytesAsString();

    CheckExpansion(document, sizes);

    const std::string& path = vardel::fuzz::ScratchPath();
    if (replace)
        vardel::fuzz::WriteScratch("old content, longer than some documents\r\n");
    else
        std::remove(path.c_str());
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    VARDEL_VERIFY(h != INVALID_HANDLE_VALUE);
    StreamError error;
    auto stream = TextStream::Attach(h, binary ? "wb" : "wt", &error, tuning);
    VARDEL_VERIFY(stream);
    std::size_t written = 0;
    while (written < document.size()) {
        const std::size_t count =
            std::min(sizes.Next(2 * tuning.writeBufferSize + 3), document.size() - written);
        VARDEL_VERIFY(stream->Write(document.data() + written, count) == count);
        written += count;
    }
    VARDEL_VERIFY(stream->Close());

    const std::string file = vardel::fuzz::ReadScratch();
    VARDEL_VERIFY(file == (binary ? document : ModelTextWrite(document)));

    // Read back: the document again, cut at its first Ctrl-Z.
    h = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    VARDEL_VERIFY(h != INVALID_HANDLE_VALUE);
    auto reader = TextStream::Attach(h, binary ? "rb" : "rt", &error, tuning);
    VARDEL_VERIFY(reader);
    std::string back(file.size() + 1, '\0');
    back.resize(reader->Read(back.data(), back.size()));
    VARDEL_VERIFY(reader->Close());
    const std::string_view original =
        binary ? std::string_view(document)
               : std::string_view(document).substr(0, document.find(kCtrlZ));
    VARDEL_VERIFY(back == original);
    return 0;
}
