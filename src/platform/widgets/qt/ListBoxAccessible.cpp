// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListBoxAccessible.h"

#include "QtListBox.h"

#include <QAccessibleWidget>
#include <QAccessible>
#include <QHash>
#include <QPointer>

namespace marvolin {

namespace {

// Lets Qt's accessibility layer read a list box row by row. A factory wraps a QtListBox in a list
// interface, which makes a row interface the first time that row is asked for and keeps its id, so
// later questions about the index reach the same object. A row holds just the list and its index
// and reads name, place and state from the list at each call, so it stands for a position, not an
// entry. When the entries change, rows past the new end are deleted.
class RowAccessible : public QAccessibleInterface {
public:
    RowAccessible(QtListBox *list, int row) : list_(list), row_(row) {}

    // Fails once the list box is destroyed, which nulls the pointer, or has shrunk to this row or
    // fewer. There is no test for a negative row because child() refuses one.
    bool isValid() const override { return list_ && row_ < list_->Count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(list_.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && isValid() ? list_->DisplayText(row_) : QString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect row = list_->RowRect(row_);
        return QRect(list_->viewport()->mapToGlobal(row.topLeft()), row.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.focusable = true;
        if (!isValid())
            return state;
        state.selected = list_->ItemIndex() == row_;
        state.focused = row_ == list_->CaretRow() && list_->hasFocus();
        // A row that is partly in view still counts as visible.
        state.invisible = !list_->viewport()->rect().intersects(list_->RowRect(row_));
        state.offscreen = state.invisible;
        return state;
    }

private:
    QPointer<QtListBox> list_;
    int row_;
};

class ListBoxAccessible : public QAccessibleWidget {
public:
    explicit ListBoxAccessible(QtListBox *list) : QAccessibleWidget(list, QAccessible::List)
    {
        // Rows past the end are gone before readers hear of the change.
        changed_ =
            QObject::connect(list, &QtListBox::EntriesChanged, list, [this, list] { ForgetRowsFrom(list->Count()); });
    }
    ~ListBoxAccessible() override
    {
        // The list box may outlive this interface; left connected, its next change would call into
        // a deleted object.
        QObject::disconnect(changed_);
        ForgetRowsFrom(0);
    }

    int childCount() const override { return List()->Count(); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= List()->Count())
            return nullptr;
        if (const auto known = rows_.constFind(index); known != rows_.cend())
            return QAccessible::accessibleInterface(*known);
        auto *row = new RowAccessible(List(), index);
        // Registering hands the row to Qt's cache, so it is freed through its id in
        // ForgetRowsFrom, not with delete.
        rows_.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = rows_.cbegin(); it != rows_.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = List()->viewport()->mapFromGlobal(QPoint(x, y));
        const int row = List()->RowAt(local);
        // A point outside the viewport hits no row, whatever RowAt answers for it.
        return row >= 0 && List()->viewport()->rect().contains(local) ? child(row) : nullptr;
    }

    // Rows past the end are gone; the others follow their index.
    void ForgetRowsFrom(int first)
    {
        // With rows 0, 2 and 5 made and three entries left, first is 3: row 5 goes, 0 and 2 stay.
        // erase() already yields the next entry, so only the other branch advances.
        for (auto it = rows_.begin(); it != rows_.end();) {
            if (it.key() >= first) {
                QAccessible::deleteAccessibleInterface(it.value());
                it = rows_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    QtListBox *List() const
    {
        auto *list = qobject_cast<QtListBox *>(widget());
        Q_ASSERT(list);
        return list;
    }
    // Mutable because child() is const yet adds rows as they are asked for.
    mutable QHash<int, QAccessible::Id> rows_;
    QMetaObject::Connection changed_;
};

QAccessibleInterface *ListBoxFactory(const QString &className, QObject *object)
{
    // Qt asks again with each base class's name, so only the list box's own name is answered; null
    // leaves the object to other factories.
    if (auto *list = qobject_cast<QtListBox *>(object);
        list && className == QLatin1String(QtListBox::staticMetaObject.className()))
        return new ListBoxAccessible(list);
    return nullptr;
}

} // namespace

void RegisterListBoxAccessibility()
{
    // The static's initializer runs once, so repeated calls install one factory.
    static const bool installed = [] {
        QAccessible::installFactory(ListBoxFactory);
        return true;
    }();
    (void)installed;
}

} // namespace marvolin
