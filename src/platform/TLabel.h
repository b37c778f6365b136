#pragma once

#include <QLabel>

// A static text that sizes itself to its text and never takes the focus.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget *parent = nullptr);
    void SizeToText();

protected:
    bool event(QEvent *event) override;
};
