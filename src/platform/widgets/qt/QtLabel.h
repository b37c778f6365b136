// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/TLabel.h"

#include <QLabel>

#include <string>

namespace marvolin {

// A static text that sizes itself to its text and never takes the focus.
// It is measured when first shown (measuring needs its font loaded, which a
// label that stays hidden never needs) and again whenever its font changes.
// A colour of its own (the layout's) that stands too close to the
// background it is drawn on (a dark theme's) gives way to the theme's text
// colour.
class QtLabel : public QLabel, public TLabel {
    Q_OBJECT
public:
    explicit QtLabel(QWidget *parent = nullptr);
    void SizeToText();
    // Its text, as UTF-8.
    std::string Text() const override { return text().toStdString(); }
    void SetText(const std::string &text) override;
    // Shows `elidable` then `rest` (UTF-8), shortening `elidable` in its
    // middle with "…" where the whole would pass the window's right edge.
    void SetTextFitting(const std::string &elidable, const std::string &rest) override;
    // Whether this text would fit before the window's right edge.
    bool Fits(const std::string &text) const override;
    void SetToolTip(const std::string &text) override;

protected:
    bool event(QEvent *event) override;

private:
    int Room() const;
    void KeepReadable();

    bool sized_ = false;
    QColor ownColour_; // the layout's, if it gives the label one
};

} // namespace marvolin
