#pragma once

#include <QWidget>

#include <string>

namespace marvolin {

// A top-level window whose layout is stored data (a Designer form) read when
// it is created. The stored layout carries, besides Qt's own properties:
//   Left, Top      where the window's outer frame is placed on the screen;
//   FontHeight     on the form and on any control with a font of its own:
//                  the font's character height in pixels, negative as stored;
// and the form's geometry is its outer size, frame included.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);

    // Makes the form visible and active; does nothing, not even raise it,
    // when it is visible. A form shown while the active window is on another
    // monitor moves to that monitor first.
    void Show();
    void Hide() { hide(); }
    bool Visible() const { return isVisible(); }
    // What screen readers say of the window when it opens.
    void SetDescription(const std::string &text);

    // The outer size the layout asks for, frame included.
    QSize OuterSize() const { return outerSize_; }

protected:
    // Applies the stored layout's extras; called by each form's constructor
    // once its designer layout is set up.
    void Loaded();
    // Called each time the form is about to be shown: work that only a
    // shown form needs waits for it, rather than for the program's start.
    virtual void DoShow() {}

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Scales the layout for a screen of this many logical dots per inch,
    // the layout having been designed at 96 with a text height of 13.
    void ApplyDesignMetrics(int pixelsPerInch);
    void MoveToStoredPlace();
    void FitFrameToOuterSize();

    QSize outerSize_;
    bool frameFitted_ = false;
};

} // namespace marvolin
