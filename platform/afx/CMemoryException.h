// The class library's exception for memory that could not be allocated. Its text is string
// AFX_IDS_MEMORY_EXCEPTION, "Out of memory.". AfxThrowMemoryException throws one object made at
// start-up, since there may be no memory left to make one; its Delete() does nothing.
#pragma once

#include "afx/CException.h"

class CMemoryException : public CException {
public:
    CMemoryException() = default;
    explicit CMemoryException(BOOL bAutoDelete) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;
};

[[noreturn]] void AfxThrowMemoryException();
