#pragma once

#include "ErrorBox.h"

#include <QPushButton>

namespace marvolin {

using TObject = QObject;

// A push button. Enter clicks it when it has the focus, as Space does; it is
// never a default button.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Binds a button's click to a member handler of its form, run guarded: a
// failure it raises is shown in the error box and goes no further.
template <class Form> void BindClick(TButton *button, Form *form, void (Form::*handler)(TObject *))
{
    QObject::connect(button, &QPushButton::clicked, form,
                     [button, form, handler] { RunGuarded([&] { (form->*handler)(button); }); });
}

} // namespace marvolin
