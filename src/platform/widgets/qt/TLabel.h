#pragma once

#include <QLabel>

// A static text that sizes itself to its text and never takes the focus.
// It is measured when first shown (measuring needs its font loaded, which a
// label that stays hidden never needs) and again whenever its font changes.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget *parent = nullptr);
    void SizeToText();

protected:
    bool event(QEvent *event) override;

private:
    bool sized_ = false;
};
