// The file exception's causes and the texts the user reads.
#include "afx/AfxGlobals.h"
#include "afx/AfxStrings.h"
#include "afx/CFileException.h"
#include "afx/CMemoryException.h"
#include "afx/CUserException.h"
#include "winapi/FileApi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(CException& e, UINT size = 512) {
    std::string buf(size, '#');
    const BOOL has = e.GetErrorMessage(buf.data(), size);
    return has ? std::string(buf.c_str()) : "<none: \"" + std::string(buf.c_str()) + "\">";
}

} // namespace

// The table is indexed by the cause's number, so its order must follow the enumeration from none
// to endOfFile; a cause added in between needs its text at the same place.
TEST(CFileException, TextOfEveryCauseWithAndWithoutAName) {
    const char* texts[] = {
        "No error occurred.",
        "An unknown error occurred while accessing /w/p.nc.",
        "/w/p.nc was not found.",
        "/w/p.nc contains an invalid path.",
        "/w/p.nc could not be opened because there are too many open files.",
        "Access to /w/p.nc was denied.",
        "An invalid file handle was associated with /w/p.nc.",
        "/w/p.nc could not be removed because it is the current directory.",
        "/w/p.nc could not be created because the directory is full.",
        "Seek failed on /w/p.nc",
        "A hardware I/O error was reported while accessing /w/p.nc.",
        "A sharing violation occurred while accessing /w/p.nc.",
        "A locking violation occurred while accessing /w/p.nc.",
        "Disk full while accessing /w/p.nc.",
        "An attempt was made to access /w/p.nc past its end.",
    };
    for (int cause = CFileException::none; cause <= CFileException::endOfFile; ++cause) {
        CFileException named(cause, 0, "/w/p.nc");
        EXPECT_EQ(Text(named), texts[cause]) << cause;
        // The platform strings are numbered in the order of the causes too, counted from
        // AFX_IDP_FILE_NONE. "%1" is where the file name goes, and only the text for none lacks
        // it.
        EXPECT_EQ(std::string(AfxPlatformString(AFX_IDP_FILE_NONE + cause)).find("%1") !=
                      std::string::npos,
                  cause != CFileException::none);
    }
    CFileException unnamed(CFileException::diskFull);
    EXPECT_EQ(Text(unnamed), "Disk full while accessing an unnamed file.");
    // No text belongs to 99: the call returns FALSE and leaves an empty string, even though a name
    // was given.
    CFileException unknown(99, 0, "x");
    EXPECT_EQ(Text(unknown), "<none: \"\">");
}

// The size counts the terminating zero. With 7 there is room for 6 bytes, exactly the two
// characters, and ".nc was not found." is dropped. With 1 only the zero fits, which still counts
// as success with an empty text.
TEST(CFileException, TextIsCutToTheBufferAtACharacterBoundary) {
    CFileException e(CFileException::fileNotFound, 2,
                     "\xe4\xb8\xad\xe6\x96\x87.nc"); // two 3-byte characters
    EXPECT_EQ(Text(e, 5), "\xe4\xb8\xad"); // room for 4 bytes: the second character does not fit
    EXPECT_EQ(Text(e, 7), "\xe4\xb8\xad\xe6\x96\x87");
    EXPECT_EQ(Text(e, 1), "");
}

// Several codes share one cause, so the code cannot be recovered from the cause. Only 0 maps to
// none here; a code without a cause of its own, such as 12345, becomes genericException.
TEST(CFileException, SystemCodesMapToCauses) {
    const struct {
        LONG code;
        int cause;
    } rows[] = {
        {0, CFileException::none},
        {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ERROR_FILENAME_EXCED_RANGE, CFileException::badPath},
        {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_WRITE_PROTECT, CFileException::accessDenied},
        {ERROR_INVALID_HANDLE, CFileException::invalidFile},
        {ERROR_NOT_READY, CFileException::hardIO},
        {ERROR_GEN_FAILURE, CFileException::hardIO},
        {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
        {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
        {ERROR_HANDLE_EOF, CFileException::endOfFile},
        {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_SEEK, CFileException::badSeek},
        {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
        {ERROR_FILE_TOO_LARGE, CFileException::genericException},
        {ERROR_INVALID_FUNCTION, CFileException::genericException},
        {12345, CFileException::genericException},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CFileException::OsErrorToException(r.code), r.cause) << r.code;
}

// The exception is thrown as a pointer, so whoever catches it must end it with Delete. It keeps
// the system code beside the cause, since the cause alone is less exact.
TEST(CFileException, ThrowOsErrorThrowsANewExceptionUnlessThereIsNoError) {
    EXPECT_NO_THROW(CFileException::ThrowOsError(0, "x"));
    try {
        CFileException::ThrowOsError(ERROR_SHARING_VIOLATION, "/w/p.nc");
        FAIL() << "nothing thrown";
    } catch (CException* e) {
        auto* fe = dynamic_cast<CFileException*>(e);
        ASSERT_NE(fe, nullptr);
        EXPECT_EQ(fe->m_cause, CFileException::sharingViolation);
        EXPECT_EQ(fe->m_lOsError, ERROR_SHARING_VIOLATION);
        EXPECT_EQ(fe->m_strFileName, "/w/p.nc");
        e->Delete();
    }
}

TEST(CMemoryException, TextAndTheSharedObjectSurvivesDelete) {
    // The second round is the real check: had Delete freed the shared object, this throw would
    // hand out a dead one.
    for (int i = 0; i < 2; ++i) {
        try {
            AfxThrowMemoryException();
        } catch (CException* e) {
            EXPECT_EQ(Text(*e), "Out of memory.");
            e->Delete(); // must not free the object thrown the next time
        }
    }
    CUserException user;
    EXPECT_EQ(Text(user), "<none: \"\">");
}
