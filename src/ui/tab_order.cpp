#include "ui/tab_order.h"

#include <algorithm>

namespace kestrune::ui {
namespace {

bool takesFocus(Kind kind) {
    return kind == Kind::Button || kind == Kind::Edit || kind == Kind::Check ||
           kind == Kind::Radio || kind == Kind::Tab;
}

// The first radio button of the run that `index` belongs to: the unbroken sequence of radio
// buttons of one container in the definitions, as the arrow keys walk it.
int runStart(std::span<const ControlDef> defs, int index) {
    return radioRun(defs, index).first;
}

// Reading order of the controls in `indices`, which share one container: rows from the top,
// a control joining a row when its middle lies within the row's first control; left to right
// within a row.
void readingOrder(std::span<const ControlDef> defs, std::vector<int>& indices) {
    std::stable_sort(indices.begin(), indices.end(),
                     [&](int a, int b) { return defs[a].place.y < defs[b].place.y; });
    for (std::size_t rowStart = 0; rowStart < indices.size();) {
        const Rect& first = defs[indices[rowStart]].place;
        std::size_t rowEnd = rowStart + 1;
        while (rowEnd < indices.size()) {
            const Rect& r = defs[indices[rowEnd]].place;
            const int middle = r.y + r.h / 2;
            if (middle < first.y || middle >= first.y + first.h) break;
            ++rowEnd;
        }
        std::stable_sort(indices.begin() + static_cast<std::ptrdiff_t>(rowStart),
                         indices.begin() + static_cast<std::ptrdiff_t>(rowEnd),
                         [&](int a, int b) { return defs[a].place.x < defs[b].place.x; });
        rowStart = rowEnd;
    }
}

// Whether a shown control above `index` in the stacking order (earlier in the definitions, in
// the same container) hides most of it: a stop there would put the focus out of sight.
bool covered(const Model& model, WindowKind kind, int index) {
    const auto defs = windowDef(kind).controls;
    const Rect& r = defs[index].place;
    for (int above = 0; above < index; ++above) {
        const ControlDef& d = defs[above];
        if (d.parent != defs[index].parent || d.kind == Kind::Timer ||
            !model.visible(CtlRef(kind, above)))
            continue;
        const int w = std::min(r.x + r.w, d.place.x + d.place.w) - std::max(r.x, d.place.x);
        const int h = std::min(r.y + r.h, d.place.y + d.place.h) - std::max(r.y, d.place.y);
        if (w > 0 && h > 0 && 4 * w * h >= 3 * r.w * r.h) return true;
    }
    return false;
}

// The one stop of the run of radio buttons that `index` belongs to: its checked button, else
// the first shown in reading order.
int radioStop(const Model& model, WindowKind kind, int index) {
    const auto defs = windowDef(kind).controls;
    const int start = runStart(defs, index);
    std::vector<int> shown;
    for (int j = start; j < static_cast<int>(defs.size()) && runStart(defs, j) == start; ++j) {
        if (!model.visible(CtlRef(kind, j))) continue;
        if (model.checked(CtlRef(kind, j))) return j;
        shown.push_back(j);
    }
    readingOrder(defs, shown);
    return shown.empty() ? -1 : shown.front();
}

void appendStops(const Model& model, WindowKind kind, int container, std::vector<int>& out) {
    const auto defs = windowDef(kind).controls;
    std::vector<int> here;
    for (int i = 0; i < static_cast<int>(defs.size()); ++i) {
        const ControlDef& d = defs[i];
        if (d.parent != container || !takesFocus(d.kind) || !model.visible(CtlRef(kind, i)))
            continue;
        if (d.kind == Kind::Radio && radioStop(model, kind, i) != i) continue;
        if (covered(model, kind, i)) continue;
        here.push_back(i);
    }
    readingOrder(defs, here);
    for (int i : here) {
        out.push_back(i);
        if (defs[i].kind == Kind::Tab) appendStops(model, kind, i, out);
    }
}

} // namespace

std::vector<int> tabOrder(const Model& model, WindowKind kind) {
    std::vector<int> out;
    if (model.alive(kind)) appendStops(model, kind, -1, out);
    return out;
}

int nextTabStop(const Model& model, WindowKind kind, int from, bool forward) {
    const std::vector<int> order = tabOrder(model, kind);
    if (order.empty()) return -1;
    // A radio button that is not its run's stop stands for the run.
    const auto defs = windowDef(kind).controls;
    if (from >= 0 && from < static_cast<int>(defs.size()) && defs[from].kind == Kind::Radio)
        from = radioStop(model, kind, from);
    const auto at = std::find(order.begin(), order.end(), from);
    if (at == order.end()) return forward ? order.front() : order.back();
    const std::size_t i = static_cast<std::size_t>(at - order.begin());
    const std::size_t n = order.size();
    return order[forward ? (i + 1) % n : (i + n - 1) % n];
}

} // namespace kestrune::ui
