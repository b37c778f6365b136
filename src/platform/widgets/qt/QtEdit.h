// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/TEdit.h"

#include <QClipboard>
#include <QLineEdit>

#include <string>

namespace marvolin {

// A one-line edit box whose text is bytes in the system's encoding.
//
// A line break or NUL that arrives by paste could not survive a save and a
// load, so the box never holds one: each line break (CR LF, CR or LF) becomes
// one space, as the box already shows it, and NUL characters are dropped.
//
// A line edit repaints and edits in time that grows with its text (7 ms at
// 32,767 characters, 220 ms at a million), so a longer text is refused whole
// with a message and the box keeps what it had. Pastes and drops are checked
// before the line edit takes them in: it keeps an undo step per character,
// gigabytes for a paste of 50 MB that its validator would then refuse.
class QtEdit : public QLineEdit, public TEdit {
    Q_OBJECT
public:
    explicit QtEdit(QWidget *parent = nullptr);

    std::string Text() const override;
    void SetText(const std::string &text) override;

    // Pastes from the clipboard (or the X selection) as Ctrl+V, the edit
    // menu and the middle button do.
    void Paste(QClipboard::Mode mode = QClipboard::Clipboard);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Whether the box may take this text in place of its selection; shows
    // why not, once the box is done with the event, when it may not.
    bool Fits(const QString &inserted);
};

// The one-line form of a text (rules/OneLine.h), for Qt's strings.
QString OneLineText(const QString &text);

} // namespace marvolin
