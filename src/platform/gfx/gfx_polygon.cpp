// Filled polygons the way the original library scan-converts the renderer's
// faces: from the top row down with two vertex chains, one walking the vertex
// list forward and one backward, each stepping its edge with an integer error
// term. Each side is followed only downward; an outline that turns upward
// ends the fill, which convex faces never notice.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/gfx/gfx.h"

namespace mt {

namespace {

struct Pt {
    int x, y;
};

struct Chain {
    int idx = 0;  // the vertex the chain stands on or heads for
    int dir = 1;  // +1 walks the vertex list forward, -1 backward
    int x = 0;
    int step = 0, alt = 0, inc = 0, dec = 0, err = 0;
    int endY = 0;

    void advance() {
        if (err < 0) {
            x += step;
            err += inc;
        } else {
            x += alt;
            err += dec;
        }
    }
};

class PolygonFill {
   public:
    PolygonFill(Gfx& g, const int16_t* xy, int n) : g_(g), xy_(xy), n_(n), budget_(n) {}
    void run();

   private:
    Pt v(int i) const { return {xy_[2 * i], xy_[2 * i + 1]}; }
    int wrap(int i) const { return ((i % n_) + n_) % n_; }
    int neighbour(int s, int dir) const;
    bool pickDirection(int& start, int& dir, int preferDir, bool preferLeftward) const;
    void setupEdge(Chain& c, int row, Pt to, bool right) const;
    bool nextEdge(Chain& c, int row, bool right);
    bool enterClip(Chain& c, bool right);
    void widen(int x) {
        runLo_ = std::min(runLo_, x);
        runHi_ = std::max(runHi_, x);
    }
    void drawRow(const Chain* c, int y);

    Gfx& g_;
    const int16_t* xy_;
    int n_;
    int budget_;  // edge set-ups left, shared by both chains
    int ymin_ = 0;
    // Horizontal edges a chain passed on the current row: the row's span
    // covers them as well.
    int runLo_ = 0, runHi_ = -1;
};

// The first vertex from s in direction dir that is not a copy of s's point,
// or -1 when every vertex is.
int PolygonFill::neighbour(int s, int dir) const {
    const Pt p = v(s);
    for (int k = 1, i = wrap(s + dir); k < n_; ++k, i = wrap(i + dir)) {
        const Pt q = v(i);
        if (q.x != p.x || q.y != p.y) return i;
    }
    return -1;
}

// Chooses the direction in which a chain leaves its top-row start vertex:
// towards a neighbour below the top row. Both neighbours below (a top row
// with several separate vertices on a non-convex outline) takes preferDir
// when given, else the neighbour further left (or right). No such neighbour:
// the following top-row vertex in list order is tried, at most n times.
bool PolygonFill::pickDirection(int& start, int& dir, int preferDir, bool preferLeftward) const {
    int s = start;
    for (int tries = 0; tries < n_; ++tries, s = wrap(s + 1)) {
        if (v(s).y != ymin_) continue;
        const int p = neighbour(s, -1), q = neighbour(s, +1);
        const bool bp = p >= 0 && v(p).y > ymin_, bq = q >= 0 && v(q).y > ymin_;
        if (!bp && !bq) continue;
        if (bp && bq) {
            if (preferDir != 0)
                dir = preferDir;
            else
                dir = (preferLeftward ? v(q).x < v(p).x : v(q).x > v(p).x) ? +1 : -1;
        } else {
            dir = bp ? -1 : +1;
        }
        start = s;
        return true;
    }
    return false;
}

void PolygonFill::setupEdge(Chain& c, int row, Pt to, bool right) const {
    int dx = to.x - c.x, dy = to.y - row;
    while (dy < -16382 || dy > 16382) {
        dx >>= 1;
        dy >>= 1;
    }
    const int divisor = std::abs(dx) >= std::abs(dy) ? (dy > 0 ? dy + 1 : dy - 1) : dy;
    const int q = dx / divisor, r = dx % divisor;
    c.step = q;
    if (dx >= 0) {
        c.alt = q + 1;
        c.inc = 2 * r;
        c.dec = 2 * r - 2 * dy;
        c.err = 2 * r - dy;
    } else {
        c.alt = q - 1;
        c.inc = -2 * r;
        c.dec = -2 * r - 2 * dy;
        c.err = -2 * r - dy - 1;
    }
    // An x-major edge moves several pixels a row; stepping once up front
    // makes each row's span cover the edge's whole run on that row. The
    // right chain tests the sign of the decrement, not of the error: the
    // original's quirk, kept for its pixels.
    if (right) {
        if (dx >= 0 && q > 0) {
            if (c.dec < 0) {
                c.x += c.step;
                c.err += c.inc;
            } else {
                c.x += c.alt;
                c.err += c.dec;
            }
        }
    } else if (q < 0) {
        c.advance();
    }
}

// From the vertex the chain stands on (at `row`), sets up the next edge that
// goes down. False when the budget is spent or the outline turns upward.
bool PolygonFill::nextEdge(Chain& c, int row, bool right) {
    for (;;) {
        if (budget_ <= 0) return false;
        --budget_;
        const int ni = wrap(c.idx + c.dir);
        const Pt to = v(ni);
        if (to.y < row) return false;
        c.idx = ni;
        if (to.y == row) {
            widen(c.x);
            widen(to.x);
            c.x = to.x;
            continue;
        }
        setupEdge(c, row, to, right);
        c.endY = to.y;
        return true;
    }
}

// The chain's x on the clip's top row, found by bisecting the edge that
// crosses it in the original's 16-bit arithmetic; then the edge's set-up
// from there.
bool PolygonFill::enterClip(Chain& c, bool right) {
    const int row = g_.clipY0;
    for (;;) {
        if (budget_ <= 0) return false;
        --budget_;
        const int ni = wrap(c.idx + c.dir);
        const Pt u = v(c.idx), l = v(ni);
        if (l.y < u.y) return false;
        if (l.y <= row) {
            if (l.y == row && u.y == row) {
                widen(u.x);
                widen(l.x);
            }
            c.idx = ni;
            continue;
        }
        if (u.y == row) {
            c.x = u.x;
        } else {
            int16_t ux = int16_t(u.x), uy = int16_t(u.y), lx = int16_t(l.x), ly = int16_t(l.y);
            int16_t mx = int16_t(ux + (lx >> 1) - (ux >> 1));
            int16_t my = int16_t(uy + (ly >> 1) - (uy >> 1));
            for (int k = 0; k < 64 && my != row; ++k) {
                if (row < my) {
                    lx = mx;
                    ly = my;
                } else {
                    ux = mx;
                    uy = my;
                }
                const int16_t hx = int16_t(int16_t(lx - ux) >> 1);
                const int16_t hy = int16_t(int16_t(ly - uy) >> 1);
                if (hy == 0) break;
                mx = hx ? int16_t(ux + hx) : lx;
                my = int16_t(uy + hy);
            }
            c.x = mx;
        }
        c.idx = ni;
        setupEdge(c, row, l, right);
        c.endY = l.y;
        return true;
    }
}

void PolygonFill::drawRow(const Chain* c, int y) {
    const int lo = std::min({c[0].x, c[1].x, runLo_}), hi = std::max({c[0].x, c[1].x, runHi_});
    runLo_ = std::numeric_limits<int>::max();
    runHi_ = std::numeric_limits<int>::min();
    g_.rawSpan(lo, hi, y);
}

void PolygonFill::run() {
    runLo_ = std::numeric_limits<int>::max();
    runHi_ = std::numeric_limits<int>::min();
    int ymax = v(0).y, top = 0;
    ymin_ = v(0).y;
    for (int i = 0; i < n_; ++i) {
        const Pt p = v(i);
        if (p.y <= ymin_) top = i, ymin_ = p.y;
        ymax = std::max(ymax, p.y);
    }
    if (g_.clipY0 >= ymax) return;
    if (ymin_ == ymax) {
        // All on one row (also a single vertex): one span.
        int lo = v(0).x, hi = lo;
        for (int i = 1; i < n_; ++i) lo = std::min(lo, v(i).x), hi = std::max(hi, v(i).x);
        g_.rawSpan(lo, hi, ymin_);
        return;
    }

    // Leftmost top vertex: the last among equal x; rightmost: the first.
    int leftTop = -1, rightTop = -1;
    for (int i = 0; i < n_; ++i) {
        const Pt p = v(i);
        if (p.y != ymin_) continue;
        if (leftTop < 0 || p.x <= v(leftTop).x) leftTop = i;
        if (rightTop < 0 || p.x > v(rightTop).x) rightTop = i;
    }
    Chain c[2];
    if (v(leftTop).x == v(rightTop).x) {
        // One top point: the neighbour further left starts the left chain,
        // the previous one on a tie.
        const int p = neighbour(top, -1), q = neighbour(top, +1);
        const int leftDir = v(q).x < v(p).x ? +1 : -1;
        c[0].idx = c[1].idx = top;
        c[0].dir = leftDir;
        c[1].dir = -leftDir;
    } else {
        c[0].idx = leftTop;
        c[1].idx = rightTop;
        if (!pickDirection(c[0].idx, c[0].dir, 0, true)) return;
        if (!pickDirection(c[1].idx, c[1].dir, -c[0].dir, false)) return;
    }
    c[0].x = v(c[0].idx).x;
    c[1].x = v(c[1].idx).x;

    int y = ymin_;
    if (ymin_ < g_.clipY0) {
        // Far above the clip: the invisible part is skipped by bisection.
        if (!enterClip(c[0], false) || !enterClip(c[1], true)) return;
        y = g_.clipY0;
    } else if (!nextEdge(c[0], y, false) || !nextEdge(c[1], y, true)) {
        drawRow(c, y);
        return;
    }

    for (;;) {
        drawRow(c, y);
        if (++y > g_.clipY1) return;
        c[0].advance();
        c[1].advance();
        for (int k = 0; k < 2; ++k) {
            if (y != c[k].endY) continue;
            c[k].x = v(c[k].idx).x;
            if (!nextEdge(c[k], y, k == 1)) {
                drawRow(c, y);
                return;
            }
        }
        if (c[0].x > c[1].x) std::swap(c[0], c[1]);
    }
}

}  // namespace

void Gfx::fillPolygon(const int16_t* xy, int n, uint16_t colourWord) {
    beginColor(colourWord);
    if (n < 1 || !xy) return;
    PolygonFill(*this, xy, n).run();
}

}  // namespace mt
