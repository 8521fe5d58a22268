// A document that takes its first text with the pages of an offered block (as a file's load
// hands it over) is the same document as one that copied it: same bytes, lines and edits.
#include "ModelCheck.h"
#include "memory/HugePageBuffer.h"

#include <string>

namespace vardel::doc::testing {
namespace {

using memory::HugePageBuffer;
using memory::PagesOffer;

// NC-like lines with every kind of line end, `bytes` long.
std::string Program(std::size_t bytes) {
    std::string text;
    const char* ends[] = {"\n", "\r\n", "\r"};
    for (int n = 0; text.size() < bytes; ++n)
        text += "N" + std::to_string(n) + " G01 X" + std::to_string(n % 997) + ends[n % 3];
    text.resize(bytes);
    return text;
}

TEST(HandedOverText, AnEmptyDocumentTakesTheOfferedPagesAndEditsAsIfItHadCopiedThem) {
    const std::string model = Program(5 * HugePageBuffer::kHugePage + 1234);
    HugePageBuffer file = HugePageBuffer::Allocate(model.size() + 1);
    model.copy(file.data(), model.size());
    Document doc;
    doc.SetUndoCollection(false);
    {
        const PagesOffer offer(file, model.size());
        ASSERT_TRUE(doc.InsertText(0, file.data(), static_cast<Pos>(model.size())));
        EXPECT_TRUE(offer.Taken());
    }
    EXPECT_EQ(file.data()[0], 0); // the pages left the file's buffer
    ExpectMatchesModel(doc, model, 2000);

    // Edits at the end (into the free space that came with the last page), the start and the
    // middle, and one that makes the storage grow.
    std::string text = model;
    doc.SetUndoCollection(true);
    ASSERT_TRUE(doc.InsertText(doc.Length(), "\r\nM30\r\n", 7));
    text += "\r\nM30\r\n";
    ASSERT_TRUE(doc.InsertText(0, "%\n", 2));
    text.insert(0, "%\n");
    ASSERT_TRUE(doc.DeleteRange(1000, 5000));
    text.erase(1000, 5000);
    const std::string more(model.size() / 16, 'X');
    ASSERT_TRUE(doc.InsertText(doc.Length() / 2, more.data(), static_cast<Pos>(more.size())));
    text.insert(text.size() / 2, more);
    ExpectMatchesModel(doc, text, 2000);
    SelectionState selection{};
    while (doc.Undo(&selection)) {
    }
    ExpectMatchesModel(doc, model, 2000);
}

} // namespace
} // namespace vardel::doc::testing
