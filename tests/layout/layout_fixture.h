#pragma once

// Toolbars built in memory for the layout tests: commands of chosen widths in chosen groups.

#include "layout/layouts.h"
#include "model/catalogue.h"
#include "model/toolbars.h"
#include "platform/canvas.h"

#include <QFont>

#include <initializer_list>
#include <vector>

namespace orrery::test {

inline const Canvas& LayoutCanvas() {
    static const Canvas canvas(QFont(QStringLiteral("Sans"), 9));
    return canvas;
}

// A catalogue of one category and the groups of one toolbar, referring to its commands.
class ToolbarFixture {
public:
    ToolbarFixture() : m_category(new tbCategory) { m_catalogue.Add(m_category); }

    // A glyph button without caption: 22 px on toolbars, 19 in menus.
    tbCommand* Button(const QString& caption = QString()) {
        tbCommand* c = m_category->AddCommand();
        c->Caption = caption;
        c->ShowCaption = false;
        c->bmap = std::make_unique<TBm>(32, 16);
        return c;
    }
    // An item exactly width px wide on toolbars (an edit field without caption).
    tbCommand* Fixed(int width) {
        tbCommand* c = m_category->AddCommand();
        c->IsEdit = true;
        c->ShowCaption = false;
        c->EditWidth = width - 5;
        return c;
    }
    // A menu item with a caption and no glyph.
    tbCommand* Item(const QString& caption, TShortCut shortCut = 0) {
        tbCommand* c = m_category->AddCommand();
        c->Caption = caption;
        c->ShortCut = shortCut;
        return c;
    }

    void Group(std::initializer_list<tbCommand*> commands) {
        auto* group = new tbGroup;
        for (tbCommand* c : commands)
            group->Add(c);
        m_groups.Add(group);
    }

    tbGroups& Groups() { return m_groups; }
    tbCategories& Catalogue() { return m_catalogue; }
    tbCategory& Category() { return *m_category; }

private:
    tbCategories m_catalogue;
    tbCategory* m_category;
    tbGroups m_groups;
};

// The rows of a layout as the number of items in each.
inline std::vector<int> RowSizes(const tbLayout& layout) {
    std::vector<int> sizes;
    for (const tbLayoutRow* row : layout)
        sizes.push_back(row->Count());
    return sizes;
}

} // namespace orrery::test
