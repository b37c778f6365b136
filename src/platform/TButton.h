#pragma once

#include <QPushButton>

#include <functional>

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject *sender)>;

// A push button whose click handler runs guarded: a failure it raises is
// shown in the error box and goes no further.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget *parent = nullptr);
    TNotifyEvent OnClick;

protected:
    // Enter clicks the focused button, as Space does; no button is the
    // window's default button, so Enter elsewhere clicks none.
    void keyPressEvent(QKeyEvent *event) override;
};

// Binds a button to a member handler of its form.
template <class Form> void BindClick(TButton *button, Form *form, void (Form::*handler)(TObject *))
{
    button->OnClick = [form, handler](TObject *sender) { (form->*handler)(sender); };
}
