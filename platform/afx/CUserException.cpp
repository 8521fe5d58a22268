#include "afx/CUserException.h"

void AfxThrowUserException() {
    throw new CUserException;
}
