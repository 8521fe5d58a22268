// Internal to the platform: the peers of the system's control classes (EDIT, STATIC, BUTTON).
#pragma once

#include "qt/windows/Window.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

class QKeyEvent;
class QMimeData;

namespace vardel::qt {

// The system's multi-line edit control.
class EditWidget : public QPlainTextEdit {
    Q_OBJECT
public:
    EditWidget(HWND hWnd, QWidget* parent);
    HWND Handle() const { return m_hWnd; }
    // Default processing of keys and text that reached the edit control's procedure.
    void DefaultKeyPress(QKeyEvent* event);
    bool Uppercase() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    HWND m_hWnd;
};

class StaticWidget : public QLabel {
    Q_OBJECT
public:
    StaticWidget(HWND hWnd, QWidget* parent);
    void SetIconHandle(HICON icon);
};

class ButtonWidget : public QPushButton {
    Q_OBJECT
public:
    ButtonWidget(HWND hWnd, QWidget* parent);
    // The peer of a window of the button class, by its BS_* type: a push button, check box,
    // radio button or group box.
    static QWidget* Create(HWND hWnd, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    HWND m_hWnd;
};

} // namespace vardel::qt
