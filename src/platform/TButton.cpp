#include "platform/TButton.h"

#include "platform/Guard.h"

TButton::TButton(QWidget *parent) : QPushButton(parent)
{
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            RunGuarded([this] { OnClick(this); });
    });
}
