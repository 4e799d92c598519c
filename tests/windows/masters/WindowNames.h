#pragma once
// Checks a window against the names other programs and tests find it by: its object name and
// caption, and for each named control its class of use, caption or label, bound column (Tag)
// and fixed items.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>
#include <gtest/gtest.h>

struct NamedControl {
    const char* name;
    // A button's, check box's or frame's caption, else the text of the label naming the
    // control (a label whose buddy is the control or holds it); nullptr: not checked.
    const char* caption = nullptr;
    // The bound column; nullptr: not checked ("" checks that the control is not bound).
    const char* tag = nullptr;
    // Fixed items joined by '|': a drop-down's texts, a grid's headings or a tab strip's tabs.
    const char* items = nullptr;
};

inline QString LabelNaming(const QWidget* window, const QWidget* control) {
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        const QWidget* buddy = label->buddy();
        if (buddy && (buddy == control || buddy->isAncestorOf(control))) return label->text();
    }
    return QStringLiteral("<no label>");
}

inline QString CaptionOf(const QWidget* window, const QWidget* control) {
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(control)) return frame->title();
    return LabelNaming(window, control);
}

inline QString ItemsOf(const QWidget* control) {
    QStringList items;
    if (auto* list = qobject_cast<const QComboBox*>(control))
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
    else if (auto* grid = qobject_cast<const QTableWidget*>(control))
        for (int c = 0; c < grid->columnCount(); ++c)
            items << (grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString());
    else if (auto* tabs = qobject_cast<const QTabWidget*>(control))
        for (int i = 0; i < tabs->count(); ++i)
            items << tabs->tabText(i);
    return items.join(QLatin1Char('|'));
}

// labels: texts that must show on the window as labels or frame titles (hints, headings).
inline void ExpectWindow(const QWidget* window, const char* name, const QString& caption,
                         std::initializer_list<NamedControl> controls,
                         std::initializer_list<const char*> labels = {}) {
    ASSERT_NE(window, nullptr) << name;
    SCOPED_TRACE(name);
    EXPECT_EQ(window->objectName().toStdString(), name);
    EXPECT_EQ(window->windowTitle().toStdString(), caption.toStdString());
    for (const NamedControl& c : controls) {
        SCOPED_TRACE(c.name);
        const auto found = window->findChildren<QWidget*>(QLatin1String(c.name));
        ASSERT_EQ(found.size(), 1);
        const QWidget* control = found.first();
        if (c.caption) {
            EXPECT_EQ(CaptionOf(window, control).toStdString(), c.caption);
        }
        if (c.tag) {
            EXPECT_EQ(control->property("Tag").toString().toStdString(), c.tag);
        }
        if (c.items) {
            EXPECT_EQ(ItemsOf(control).toStdString(), c.items);
        }
    }
    QStringList shown;
    for (const QLabel* label : window->findChildren<QLabel*>())
        shown << label->text();
    for (const QGroupBox* frame : window->findChildren<QGroupBox*>())
        shown << frame->title();
    for (const char* text : labels)
        EXPECT_TRUE(shown.contains(QLatin1String(text))) << text;
}
