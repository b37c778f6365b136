#pragma once

#include <QLineEdit>

#include <string>

// A one-line edit box whose text is bytes in the system's encoding.
//
// A line break or NUL that arrives by paste could not survive a save and a
// load, so the box never holds one: each line break (CR LF, CR or LF) becomes
// one space, as the box already shows it, and NUL characters are dropped.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr);

    std::string Text() const;
    void SetText(const std::string &text);
};

// The one-line form of a text, by the rule above.
QString OneLineText(const QString &text);
