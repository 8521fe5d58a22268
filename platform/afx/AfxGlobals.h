// Global functions of the class library: the application and its main window, the module's
// instance and resource handles, and the application message box.
#pragma once

#include "winapi/WinUser.h"

class CWinApp;
class CWinThread;
class CWnd;

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
LPCTSTR AfxGetAppName();

// Shows text in a modal box owned by the main window, captioned with the application's name.
// A type that names no icon gets the icon that matches its buttons (exclamation for MB_OK).
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT idPrompt, UINT type = MB_OK, UINT helpId = 0);

// Switches on the hosting of embedded controls in dialogs. The platform hosts none; the call
// is accepted so that programs written for the class library keep their start-up unchanged.
void AfxEnableControlContainer(void* containerManager = nullptr);

#define AFX_IDS_APP_TITLE 0xE000
#define AFX_IDS_UNNAMED_FILE 0xF006
#define AFX_IDS_MEMORY_EXCEPTION 0xF023
#define AFX_IDP_FILE_NONE 0xF1A0
#define ID_HELP 0xE146
