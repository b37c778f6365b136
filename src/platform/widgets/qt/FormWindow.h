// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/Layout.h"
#include "widgets/TObject.h"

#include <QWidget>

#include <functional>
#include <string>
#include <string_view>

namespace marvolin {

// A form's window on Qt: a top-level widget built from the stored layout.
// Besides Qt's own properties it carries the layout's
//   Left, Top      where the window's outer frame is placed on the screen;
//   FontHeight     on the form and on any control with a font of its own:
//                  the font's character height in pixels, negative as stored;
// and the layout's size is its outer size, frame included.
class FormWindow : public QWidget {
    Q_OBJECT
public:
    // `aboutToShow` is called each time the window is about to be shown.
    explicit FormWindow(std::function<void()> aboutToShow);

    void Show();
    void Hide() { hide(); }
    bool Visible() const { return isVisible(); }
    void SetDescription(const std::string &text);
    void Build(const TFormLayout &layout);
    void Loaded();
    TControl *FindControl(std::string_view name) const;

    // The outer size the layout asks for, frame included.
    QSize OuterSize() const { return outerSize_; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Scales the layout for a screen of this many logical dots per inch,
    // the layout having been designed at 96 with a text height of 13.
    void ApplyDesignMetrics(int pixelsPerInch);
    void MoveToStoredPlace();
    void FitFrameToOuterSize();

    std::function<void()> aboutToShow_;
    QSize outerSize_;
    bool frameFitted_ = false;
    bool firstClickPrepared_ = false;
};

} // namespace marvolin
