// The class library's exception for a failure that the user has been told about already: it has
// no text, and the message dispatch reports nothing for it.
#pragma once

#include "afx/CException.h"

class CUserException : public CException {
public:
    CUserException() = default;
};

[[noreturn]] void AfxThrowUserException();
