// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/TButton.h"

#include <QPushButton>

namespace marvolin {

// A push button on Qt. Enter clicks it when it has the focus, as Space
// does; it is never a default button.
class QtButton : public QPushButton, public TButton {
    Q_OBJECT
public:
    explicit QtButton(QWidget *parent = nullptr);
    void OnClick(std::function<void()> handler) override;
    // How the style is told to draw it as it is now.
    using QPushButton::initStyleOption;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace marvolin
