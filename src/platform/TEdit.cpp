/*
 * Keeps the edit box's text to one line while it is edited. The box hands each edit to its
 * validator, which rewrites the text through OneLineText and accepts the result, so no input is
 * refused. Text and SetText convert between Qt's strings and the system's encoding.
 */
#include "platform/TEdit.h"

#include <QValidator>

#include <limits>

namespace {

// A validator may rewrite what is typed or pasted before the box takes it.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override
    {
        const QString oneLine = OneLineText(input);
        if (oneLine != input) {
            // The cursor moves back by what was dropped before it: after the line break in "a",
            // CR, LF, "b" it stood at 3 and now stands at 2.
            position = std::min<int>(static_cast<int>(oneLine.size()),
                                     static_cast<int>(OneLineText(input.left(position)).size()));
            input = oneLine;
        }
        return Acceptable;
    }
};

} // namespace

QString OneLineText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\0')
            continue;
        if (c == u'\r' || c == u'\n') {
            // Skips the LF of a CR LF pair, which would otherwise give a second space.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            result += u' ';
            continue;
        }
        result += c;
    }
    return result;
}

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new OneLineValidator(this));
    // Qt's line edit stops at 32767 characters by default; titles have no limit.
    setMaxLength(std::numeric_limits<int>::max());
}

std::string TEdit::Text() const
{
    return text().toLocal8Bit().toStdString();
}

void TEdit::SetText(const std::string &text)
{
    setText(QString::fromLocal8Bit(text));
}
