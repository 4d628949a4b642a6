// LevelFigures.cpp: the level's figures drawn pose by pose from a small skeleton (soldiers,
// hostages) and the props. Figures face right; the game mirrors them.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/content/art/LevelArt.h"

namespace TamskContent {

using TamskArt::Canvas;
using TamskArt::Colour;
using TamskArt::Paint;
using TamskArt::argb;
using TamskArt::darker;
using TamskArt::lighter;
using TamskArt::rgb;

namespace {

// Paints soldiers, hostages and props frame by frame into one sheet picture per look and builds
// the animation that plays it. Each public paint function queues one painting callback per frame
// in a FrameSheet, then hands it with the timed sequences to assemble. For a figure, bones turns a
// pose's joint angles into points, and a Pen turns, lifts and scales them while it collects a head
// box and a body box. Props skip the skeleton, paint straight onto the canvas and enter their
// boxes by hand. The callbacks hold the look by reference, so they must run before the paint
// function returns, as assemble does.
constexpr double PI = 3.14159265358979323846;

struct Pt {
    double x, y;
};
Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(Pt a, double k) { return {a.x * k, a.y * k}; }
// Angle 0 points straight down and positive angles swing forward (+x), since y grows downwards:
// polar(20, 0) is (0, 20).
Pt polar(double len, double angFromDown) { return {len * std::sin(angFromDown), len * std::cos(angFromDown)}; }

// Box of what was drawn, in anchor coordinates.
struct Extent {
    // Starts inside out, so the first add sets all four sides and empty() can tell that nothing
    // was added.
    double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
    void add(Pt p, double pad) {
        l = std::min(l, p.x - pad);
        t = std::min(t, p.y - pad);
        r = std::max(r, p.x + pad);
        b = std::max(b, p.y + pad);
    }
    bool empty() const { return r < l; }
    TamskFormats::AnimBox box() const {
        if (empty()) return {};
        // Rounds outwards, so a box never cuts into a partly covered pixel.
        return {static_cast<int>(std::floor(l)), static_cast<int>(std::floor(t)), static_cast<int>(std::ceil(r)),
                static_cast<int>(std::ceil(b))};
    }
};

// Draws in figure coordinates (feet at 0,0, y down), turned about the feet by `turn` and
// raised by `lift`, into one cell of the sheet; records the head and body extents.
class Pen {
public:
    // k: picture pixels per figure unit (figures are painted finer than they are shown).
    Pen(Canvas& c, double ox, double oy, double turn, double lift, double k)
        : c_(c), ox_(ox), oy_(oy), turn_(turn), lift_(lift), k_(k) {}
    enum Group { None, Head, Body };
    // Selects which box the next shapes count towards; it stays in force until changed, so set it
    // before each body part.
    Group group = None;
    Extent head, body;

    // Figure units to picture pixels relative to the feet. The turn comes first and the lift
    // second, so lift is straight up on the picture however far the body has fallen. The cell
    // position (ox_, oy_) is left out, which keeps the noted boxes relative to the anchor.
    Pt at(Pt p) const {
        double cs = std::cos(turn_), sn = std::sin(turn_);
        return {(p.x * cs - p.y * sn) * k_, (p.x * sn + p.y * cs - lift_) * k_};
    }
    // A thick line with a disc at both ends, so limbs that share a joint meet without a gap. The
    // ends are noted with half the width as padding.
    void limb(Pt a, Pt b, double w, Colour col) {
        Pt ta = at(a), tb = at(b);
        w *= k_;
        c_.line(ox_ + ta.x, oy_ + ta.y, ox_ + tb.x, oy_ + tb.y, w, col);
        c_.circle(ox_ + ta.x, oy_ + ta.y, w / 2, Paint::solid(col));
        c_.circle(ox_ + tb.x, oy_ + tb.y, w / 2, Paint::solid(col));
        note(ta, w / 2);
        note(tb, w / 2);
    }
    void poly(const std::vector<Pt>& pts, Colour col) {
        std::vector<double> xy;
        for (Pt p : pts) {
            Pt t = at(p);
            xy.push_back(ox_ + t.x);
            xy.push_back(oy_ + t.y);
            note(t, 0);
        }
        c_.polygon(xy, Paint::solid(col));
    }
    void disc(Pt p, double r, Colour col) {
        Pt t = at(p);
        r *= k_;
        c_.circle(ox_ + t.x, oy_ + t.y, r, Paint::solid(col));
        note(t, r);
    }
    // Unlike the other shapes this one is not noted, so straps, seams and the gun barrel never
    // widen a box.
    void line(Pt a, Pt b, double w, Colour col) {
        Pt ta = at(a), tb = at(b);
        c_.line(ox_ + ta.x, oy_ + ta.y, ox_ + tb.x, oy_ + tb.y, w * k_, col);
    }
    // Half disc over p, the flat side at angle `up` + 90 degrees (figure coordinates).
    void dome(Pt p, double r, double tilt, Colour col, int steps = 10) {
        std::vector<Pt> pts;
        for (int i = 0; i <= steps; ++i) {
            // With y down, the angles from PI to 2 PI run over the top of the disc; a positive
            // tilt leans the dome forward.
            double a = PI + tilt + PI * i / steps;
            pts.push_back({p.x + r * std::cos(a), p.y + r * std::sin(a)});
        }
        poly(pts, col);
    }

private:
    // Takes points already passed through at(), with the padding in picture pixels too. Under None
    // the shape is painted but leaves both boxes alone.
    void note(Pt t, double pad) {
        if (group == Head) head.add(t, pad);
        else if (group == Body) body.add(t, pad);
    }
    Canvas& c_;
    double ox_, oy_, turn_, lift_, k_;
};

// Each draw function reads these in its own switch and sends values it doesn't list to its default
// stance, so a new value needs a case in both to show.
enum class Arms { Port, Aim, Recoil, Flinch, Down, WaveA, WaveB, Flail };

// One frame's stance in figure units and radians. The defaults give an upright figure with
// straight legs.
struct Pose {
    double thighF = 0, shinF = 0, thighB = 0, shinB = 0; // angles from straight down, forward +
    double crouch = 0;                                   // hip lowered by
    double lean = 0;                                     // torso forward lean, radians
    Arms arms = Arms::Port;
    // Negative values tip the figure onto its back, as it faces right.
    double turn = 0;  // whole body turned about the feet (falling)
    double lift = 0;
    bool flash = false;
};

struct Skeleton {
    Pt hip, shoulder, neck, headC, kneeF, footF, kneeB, footB;
};

// Builds the joints from the hip outwards. The hip stands 41 above the feet, the length of thigh
// (20) and shin (21), so straight legs end at y = 0. The feet simply follow from the angles:
// crouch moves them down as well unless the legs spread or bend. A positive shin angle folds the
// foot backwards from the thigh's line.
Skeleton bones(const Pose& p) {
    Skeleton s;
    s.hip = {0, -41 + p.crouch};
    s.kneeF = s.hip + polar(20, p.thighF);
    s.footF = s.kneeF + polar(21, p.thighF - p.shinF);
    s.kneeB = s.hip + polar(20, p.thighB);
    s.footB = s.kneeB + polar(21, p.thighB - p.shinB);
    Pt up = {std::sin(p.lean), -std::cos(p.lean)};
    s.shoulder = s.hip + up * 24;
    s.neck = s.shoulder + up * 3;
    s.headC = s.shoulder + up * 11 + Pt{1, 0};
    return s;
}

// Puts the elbow beside the midpoint of shoulder and hand, at distance bend; the arm's length is
// not fixed but follows from the hand. For a hand hanging straight down a positive bend puts the
// elbow behind, and a negative bend swaps the side.
Pt elbowOf(Pt a, Pt b, double bend) {
    Pt m = (a + b) * 0.5;
    Pt d = b - a;
    // The lower bound avoids a division by zero when both points coincide.
    double len = std::max(1e-6, std::hypot(d.x, d.y));
    return m + Pt{-d.y / len, d.x / len} * bend; // bends to the side below a forward reach
}

void arm(Pen& pen, Pt shoulder, Pt hand, double bend, double w, Colour sleeve, Colour skin) {
    Pt e = elbowOf(shoulder, hand, bend);
    pen.limb(shoulder, e, w, sleeve);
    pen.limb(e, hand, w - 1, sleeve);
    pen.disc(hand, w / 2, skin);
}

// Rifle from the stock (at `rear`) along `dir` (unit), `len` long; returns the muzzle.
Pt gun(Pen& pen, Pt rear, Pt dir, double len, Colour metal, Colour wood, bool flash) {
    // Points below the gun when it aims forward: dir (1, 0) gives (0, 1), and y grows downwards.
    Pt n = {-dir.y, dir.x};
    Pt stockEnd = rear;
    Pt body0 = rear + dir * (len * 0.28);
    Pt body1 = rear + dir * (len * 0.7);
    Pt muzzle = rear + dir * len;
    pen.poly({stockEnd + n * 3.5, body0 + n * 2, body0 - n * 2.5, stockEnd - n * 2.5}, wood);
    pen.poly({body0 + n * 2.5, body1 + n * 2.5, body1 - n * 2, body0 - n * 2}, metal);
    pen.poly({body0 - n * 2, body0 + dir * 5 - n * 2, body0 + dir * 4 - n * 8, body0 + dir * 1 - n * 8}, darker(metal, 0.2));
    pen.line(body1, muzzle, 2.2, metal);
    pen.disc(body0 + dir * 4 + n * 3.5, 1.6, lighter(metal, 0.3));
    if (flash) {
        std::vector<Pt> star;
        for (int i = 0; i < 12; ++i) {
            double a = std::atan2(dir.y, dir.x) + PI * 2 * i / 12;
            // Twelve points alternate between long and short radii to make spikes; point 0 lies
            // along the barrel and is the longest, so the flash stretches forwards.
            double r = (i % 2 == 0) ? (i == 0 ? 15 : 8) : 3.5;
            star.push_back(muzzle + dir * 3 + Pt{std::cos(a), std::sin(a)} * r);
        }
        pen.poly(star, rgb(0xFFB020));
        pen.disc(muzzle + dir * 3, 3.5, rgb(0xFFF6C0));
    }
    return muzzle;
}

// The plan of a sheet: the cell size, the anchor (the feet) inside a cell, the number of columns
// and one painter per frame. A painter receives the anchor's position in the whole picture and
// fills in the head and body boxes.
struct FrameSheet {
    int cellW, cellH, ax, ay, columns;
    std::vector<std::function<void(Canvas&, int, int, Extent&, Extent&)>> frames;
};

// Paints every frame into its cell and builds the animation frames (one module each).
ActorArt assemble(const FrameSheet& fs, const std::vector<std::vector<TamskFormats::AnimSeqEntry>>& actions) {
    ActorArt art;
    int n = static_cast<int>(fs.frames.size());
    // Rounds up: 14 soldier frames in 5 columns need (14 + 4) / 5 = 3 rows.
    int rows = (n + fs.columns - 1) / fs.columns;
    art.cellW = fs.cellW;
    art.cellH = fs.cellH;
    art.picture = std::make_unique<Canvas>(fs.cellW * fs.columns, fs.cellH * rows, 0);
    TamskFormats::AnimDesc& a = art.anim;
    // A placeholder; the real sheet id is filled in later.
    a.sheetIds = {0};
    for (int i = 0; i < n; ++i) {
        int cx = (i % fs.columns) * fs.cellW, cy = (i / fs.columns) * fs.cellH;
        art.cellX.push_back(cx);
        art.cellY.push_back(cy);
        Extent head, body;
        // Keeps flashes, guns and falling bodies from painting over the neighbouring cells.
        art.picture->pushClip(cx, cy, fs.cellW, fs.cellH);
        fs.frames[i](*art.picture, cx + fs.ax, cy + fs.ay, head, body);
        art.picture->popClip();
        a.moduleRefs.push_back({0, i});
        // Boxes never reach past the frame's module.
        auto clip = [&](TamskFormats::AnimBox b) {
            // An empty box is passed through as it is, since clamping could give it a size.
            if (b.right <= b.left) return b;
            b.left = std::max(b.left, -fs.ax);
            b.top = std::max(b.top, -fs.ay);
            b.right = std::min(b.right, fs.cellW - fs.ax);
            b.bottom = std::min(b.bottom, fs.cellH - fs.ay);
            return b;
        };
        // The head goes into the collision boxes and the body into the attack boxes; whoever reads
        // the animation must keep to this pairing.
        a.colBoxes.push_back(clip(head.box()));
        a.attBoxes.push_back(clip(body.box()));
        TamskFormats::AnimFrame f;
        f.colBox = i;
        f.attBox = i;
        // Shifts the module's top left corner so that the anchor lands on the actor's position.
        f.placements.push_back({0, i, -fs.ax, -fs.ay});
        a.frames.push_back(f);
    }
    for (const auto& seq : actions) {
        TamskFormats::AnimAction act;
        act.entries = seq;
        a.actions.push_back(act);
    }
    a.mechs.push_back({0, 0, 0, 0, 0});
    return art;
}

// Darkens the far leg so that it stands apart from the near one.
Colour shade(Colour c) { return darker(c, 0.28); }

// The soldier in one pose.
void drawSoldier(Canvas& c, int ox, int oy, const EnemyLook& L, const Pose& p, Extent& head, Extent& body) {
    Pen pen(c, ox, oy, p.turn, p.lift, FIGURE_DENSITY);
    Skeleton s = bones(p);
    const Colour metal = rgb(0x2B2D30), wood = rgb(0x5A3A22);
    Pt fwd = {std::cos(p.lean * 0.3), std::sin(p.lean * 0.3)};
    // Hands and gun by arm mode.
    Pt rear, dir, handB, handF;
    double len = L.smg ? 30 : 44;
    switch (p.arms) {
    case Arms::Aim:
    case Arms::Recoil: {
        // Recoil tips the muzzle up by 0.12 radians (y is down, so negative is up) and moves the
        // stock back by 3.
        double kick = p.arms == Arms::Recoil ? -0.12 : 0;
        dir = {std::cos(kick), std::sin(kick)};
        rear = s.shoulder + Pt{-4, 1} + (p.arms == Arms::Recoil ? Pt{-3, 0} : Pt{0, 0});
        // Both hands sit at fractions of the gun's length, so they fit either gun: 13.2 and 27.3
        // along the rifle of 44, 9 and 18.6 along the short gun of 30.
        handB = rear + dir * (len * 0.3) + Pt{0, 3};
        handF = rear + dir * (len * 0.62) + Pt{0, 2};
        break;
    }
    case Arms::Flinch:
    case Arms::Flail:
        dir = {std::cos(-1.0), std::sin(-1.0)};
        rear = s.shoulder + Pt{-8, 14};
        handB = rear + dir * (len * 0.3);
        handF = rear + dir * (len * 0.6);
        break;
    default:
        // The carrying stance: the gun rises from the hip at about 43 degrees.
        dir = {std::cos(-0.75), std::sin(-0.75)};
        rear = s.hip + Pt{-3, 2};
        handB = rear + dir * (len * 0.33);
        handF = rear + dir * (len * 0.62);
        break;
    }
    (void)fwd;
    Colour uniformB = shade(L.uniform);
    // Back arm, back leg.
    pen.group = Pen::None; // arms stay out of the body box: it keeps to the torso and legs
    arm(pen, s.shoulder + Pt{-1, 1}, handF, 3.5, 6.5, darker(L.uniform, 0.18), darker(L.skin, 0.15));
    pen.group = Pen::Body;
    pen.limb(s.hip, s.kneeB, 8, uniformB);
    pen.limb(s.kneeB, s.footB, 7, uniformB);
    pen.poly({s.footB + Pt{-3, -3}, s.footB + Pt{7, -3}, s.footB + Pt{8, 1.5}, s.footB + Pt{-3, 1.5}}, darker(L.boots, 0.2));
    // Torso with webbing.
    Pt up = s.shoulder - s.hip;
    double ul = std::hypot(up.x, up.y);
    // Here n points to the figure's front: for an upright torso it is (1, 0). The length ul is 24
    // by the way bones places the shoulder, so it can't be zero.
    Pt n = {-up.y / ul, up.x / ul};
    pen.poly({s.hip + n * 7, s.shoulder + n * 8, s.shoulder - n * 8.5, s.hip - n * 7}, L.uniform);
    pen.poly({s.hip + n * 7 + up * 0.1, s.hip - n * 7 + up * 0.1, s.hip - n * 7 + up * 0.3, s.hip + n * 7 + up * 0.3}, L.trim);
    pen.line(s.shoulder + n * 5, s.hip - n * 5, 2, darker(L.trim, 0.2));
    // Front leg.
    pen.limb(s.hip, s.kneeF, 8.5, L.uniform);
    pen.limb(s.kneeF, s.footF, 7.5, L.uniform);
    pen.poly({s.footF + Pt{-3, -3.5}, s.footF + Pt{8, -3.5}, s.footF + Pt{9, 1.5}, s.footF + Pt{-3, 1.5}}, L.boots);
    // Head.
    pen.group = Pen::Head;
    pen.limb(s.neck, s.neck + Pt{0, -2}, 5, darker(L.skin, 0.1));
    pen.disc(s.headC, 7, L.skin);
    double tilt = p.lean;
    // Headgear is painted within the head group, so brims and cloth tails enlarge the head box.
    // Only the domes follow the lean; the other pieces stay level with the figure.
    switch (L.headgear) {
    case Headgear::Helmet:
        pen.dome(s.headC + Pt{0, -1}, 8.5, tilt, L.gear);
        pen.poly({s.headC + Pt{-9, -1}, s.headC + Pt{9.5, -1}, s.headC + Pt{9.5, 1}, s.headC + Pt{-9, 1}}, darker(L.gear, 0.25));
        break;
    case Headgear::Cap:
        pen.dome(s.headC + Pt{0, -2}, 7.5, tilt, L.gear);
        pen.poly({s.headC + Pt{3, -3}, s.headC + Pt{12, -2}, s.headC + Pt{11, 0}, s.headC + Pt{3, -1}}, darker(L.gear, 0.3));
        break;
    case Headgear::Beret:
        pen.poly({s.headC + Pt{-8, -3}, s.headC + Pt{-6, -9}, s.headC + Pt{4, -10}, s.headC + Pt{8, -6}, s.headC + Pt{6, -3}}, L.gear);
        break;
    case Headgear::Balaclava:
        pen.disc(s.headC, 7.5, L.gear);
        pen.poly({s.headC + Pt{1, -3}, s.headC + Pt{7.5, -3}, s.headC + Pt{7.5, 0}, s.headC + Pt{1, 0}}, L.skin);
        break;
    case Headgear::Wrap:
        pen.dome(s.headC + Pt{0, -1}, 8, tilt, L.gear);
        pen.poly({s.headC + Pt{-7, -1}, s.headC + Pt{-9, 8}, s.headC + Pt{-4, 7}, s.headC + Pt{-3, 0}}, darker(L.gear, 0.15));
        pen.poly({s.headC + Pt{2, 2}, s.headC + Pt{8, 2}, s.headC + Pt{7, 7}, s.headC + Pt{1, 7}}, darker(L.gear, 0.1));
        break;
    }
    if (L.headgear != Headgear::Balaclava) pen.disc(s.headC + Pt{4.5, -1.5}, 1.1, rgb(0x1A1A1A));
    else pen.disc(s.headC + Pt{4.5, -1.5}, 1.1, rgb(0x1A1A1A));
    // Gun and front arm.
    pen.group = Pen::None;
    gun(pen, rear, dir, len, metal, L.smg ? metal : wood, p.flash);
    pen.group = Pen::None;
    arm(pen, s.shoulder + Pt{1, 0}, handB, 4, 7, L.uniform, L.skin);
    head = pen.head;
    body = pen.body;
}

// Uses the same skeleton and box rules as drawSoldier, but the clothing of the upper body is
// painted after both legs, so that it hangs over them. Here too handF is the back arm's hand and
// handB the front arm's.
void drawCivilian(Canvas& c, int ox, int oy, const HostageLook& L, const Pose& p, Extent& head, Extent& body) {
    Pen pen(c, ox, oy, p.turn, p.lift, FIGURE_DENSITY);
    Skeleton s = bones(p);
    Pt handF, handB;
    double bendF = 3, bendB = 3;
    switch (p.arms) {
    case Arms::WaveA:
        handB = s.shoulder + Pt{6, -22};
        handF = s.shoulder + Pt{-9, -20};
        // For raised hands the opposite signs bow the front arm's elbow backwards and the back
        // arm's forwards, so the arms spread apart.
        bendB = -4;
        bendF = 4;
        break;
    case Arms::WaveB:
        handB = s.shoulder + Pt{12, -19};
        handF = s.shoulder + Pt{-3, -23};
        bendB = -4;
        bendF = 4;
        break;
    case Arms::Flail:
        handB = s.shoulder + Pt{14, -10};
        handF = s.shoulder + Pt{-12, -12};
        break;
    default:
        handB = s.hip + Pt{4, -1};
        handF = s.hip + Pt{-3, 0};
        break;
    }
    Colour legsB = shade(L.legs);
    pen.group = Pen::Head;
    // The long hair comes first so that neck, torso and face cover it. It counts as head, which
    // draws the head box down to 14 below the head's centre.
    if (L.woman) pen.poly({s.headC + Pt{-8, -3}, s.headC + Pt{4, -8}, s.headC + Pt{-1, 14}, s.headC + Pt{-10, 13}}, darker(L.hair, 0.1));
    pen.group = Pen::None;
    arm(pen, s.shoulder + Pt{-1, 1}, handF, bendF, 6, darker(L.shirt, 0.2), darker(L.skin, 0.15));
    pen.group = Pen::Body;
    pen.limb(s.hip, s.kneeB, 7.5, L.woman ? darker(L.skin, 0.15) : legsB);
    pen.limb(s.kneeB, s.footB, 6.5, L.woman ? darker(L.skin, 0.15) : legsB);
    pen.poly({s.footB + Pt{-3, -2.5}, s.footB + Pt{6, -2.5}, s.footB + Pt{6, 1.5}, s.footB + Pt{-3, 1.5}}, rgb(0x2A2220));
    pen.limb(s.hip, s.kneeF, 8, L.woman ? L.skin : L.legs);
    pen.limb(s.kneeF, s.footF, 7, L.woman ? L.skin : L.legs);
    pen.poly({s.footF + Pt{-3, -2.5}, s.footF + Pt{7, -2.5}, s.footF + Pt{7, 1.5}, s.footF + Pt{-3, 1.5}}, rgb(0x3A302C));
    Pt up = s.shoulder - s.hip;
    double ul = std::hypot(up.x, up.y);
    Pt n = {-up.y / ul, up.x / ul};
    if (L.woman) {
        // Dress from the shoulders to the knees.
        Pt knee = (s.kneeF + s.kneeB) * 0.5;
        // The hem hangs from the midpoint between the knees, so it follows the stride; the corners
        // run once round the outline, from the front shoulder over the back to the front hip.
        pen.poly({s.shoulder + n * 7, s.shoulder - n * 7, s.hip - n * 8, knee + Pt{-11, 2}, knee + Pt{11, 2}, s.hip + n * 8}, L.shirt);
        pen.line(s.hip + n * 7, s.hip - n * 7, 2, darker(L.shirt, 0.3));
    } else {
        pen.poly({s.hip + n * 7, s.shoulder + n * 8, s.shoulder - n * 8, s.hip - n * 7}, L.shirt);
        pen.line(s.shoulder + up * -0.1, s.hip + up * 0.2, 1.2, darker(L.shirt, 0.25));
    }
    pen.group = Pen::Head;
    pen.limb(s.neck, s.neck + Pt{0, -2}, 5, darker(L.skin, 0.1));
    pen.disc(s.headC, 7, L.skin);
    if (L.woman) pen.dome(s.headC + Pt{-0.5, -1}, 7.8, p.lean - 0.2, L.hair);
    else pen.dome(s.headC + Pt{-1, -2.5}, 7, p.lean - 0.15, L.hair, 8);
    pen.disc(s.headC + Pt{4.5, -1.5}, 1.1, rgb(0x1A1A1A));
    pen.group = Pen::None;
    arm(pen, s.shoulder + Pt{1, 0}, handB, bendB, 6.5, L.shirt, L.skin);
    head = pen.head;
    body = pen.body;
}

// Step k (0 to 3) of the walk. The legs swing in opposition, and the one behind bends its knee
// more (0.5 against 0.1) to lift the foot.
Pose walkPose(int k) {
    static const double sw[4] = {0.42, 0.15, -0.38, 0.12};
    Pose p;
    p.thighF = sw[k];
    p.thighB = -sw[k];
    p.shinF = sw[k] < 0 ? 0.5 : 0.1;
    p.shinB = -sw[k] < 0 ? 0.5 : 0.1;
    // Spread legs reach less far down, so the hip drops on the wide steps. At k = 0 the front leg
    // spans 18.3 + 19.9 = 38.2, which from a hip at -39.5 puts the foot at -1.3 instead of -2.8.
    p.crouch = (k % 2 == 1) ? 0 : 1.5;
    p.lean = 0.06;
    return p;
}

// Step k (0 to 3) of a fall onto the back, ending at 1.5 radians, almost flat.
Pose fallPose(int k, bool soldier) {
    Pose p;
    static const double turn[4] = {-0.1, -0.55, -1.15, -1.5};
    p.turn = turn[k];
    // Turning about the feet would leave the lying body's back half below the ground line, so the
    // last two steps raise it.
    p.lift = k == 3 ? 6 : (k == 2 ? 3 : 0);
    p.thighF = 0.15 * k;
    p.shinF = 0.3 * k;
    p.thighB = -0.1;
    p.lean = -0.2 - 0.05 * k;
    p.arms = k == 0 ? (soldier ? Arms::Flinch : Arms::Flail) : Arms::Flail;
    return p;
}

// One step of an action: the frame index, how long it shows and its packed key info, where 0 marks
// no key.
TamskFormats::AnimSeqEntry ent(int frame, int ticks, uint16_t info = 0) { return {frame, ticks, info}; }

} // namespace

// Queues 14 frames and strings them into actions. The position in the action list is the action's
// number, so its order is fixed, while the frames may be queued in any order because the entries
// use the indices add returned.
ActorArt paintEnemy(const EnemyLook& look) {
    // The width is set by the last step of the fall, where a helmeted head reaches about 84 of the
    // 85 units behind the feet. A larger figure would be cut off by the clip. Below the feet 8
    // units remain.
    FrameSheet fs{170 * FIGURE_DENSITY, 110 * FIGURE_DENSITY, 85 * FIGURE_DENSITY, 102 * FIGURE_DENSITY, 5, {}};
    auto add = [&](Pose p) {
        fs.frames.push_back([&look, p](Canvas& c, int x, int y, Extent& h, Extent& b) { drawSoldier(c, x, y, look, p, h, b); });
        return static_cast<int>(fs.frames.size()) - 1;
    };
    Pose stand;
    stand.thighF = 0.08;
    stand.thighB = -0.08;
    int s0 = add(stand);
    Pose breathe = stand;
    breathe.crouch = 1;
    breathe.lean = 0.03;
    int s1 = add(breathe);
    Pose aim = stand;
    aim.thighF = 0.22;
    aim.thighB = -0.2;
    aim.shinB = -0.1;
    aim.lean = 0.08;
    aim.arms = Arms::Aim;
    int a0 = add(aim);
    // Fire and recoil start from copies of the aiming pose, so the legs stay still through the
    // shot.
    Pose fire = aim;
    fire.flash = true;
    int a1 = add(fire);
    Pose recoil = aim;
    recoil.arms = Arms::Recoil;
    recoil.lean = 0.02;
    int a2 = add(recoil);
    int w[4];
    for (int k = 0; k < 4; ++k) w[k] = add(walkPose(k));
    Pose hurt = stand;
    hurt.arms = Arms::Flinch;
    hurt.lean = -0.18;
    hurt.crouch = 3;
    int h0 = add(hurt);
    int d[4];
    for (int k = 0; k < 4; ++k) d[k] = add(fallPose(k, true));
    // The shot is the key frame with hurt id 1; the death's last frame is marked with reserve 1.
    const uint16_t shotKey = TamskFormats::packKeyInfo(1, 0, 0, 0);
    const uint16_t deathKey = TamskFormats::packKeyInfo(0, 0, 0, 1);
    // The attack aims for 8 ticks, shows the keyed flash for 3, recoils for 4 and aims again for
    // 5, so the shot falls 8 ticks into a 20-tick action.
    return assemble(fs, {
                            {ent(s0, 16), ent(s1, 16)},
                            {ent(a0, 8), ent(a1, 3, shotKey), ent(a2, 4), ent(a0, 5)},
                            {ent(w[0], 5), ent(w[1], 5), ent(w[2], 5), ent(w[3], 5)},
                            {ent(h0, 4), ent(s0, 2)},
                            {ent(d[0], 4), ent(d[1], 4), ent(d[2], 4), ent(d[3], 14, deathKey)},
                        });
}

// Works like paintEnemy with 12 frames, but a hostage has no hurt action, so dying is action 3
// here and not 4.
ActorArt paintHostage(const HostageLook& look) {
    FrameSheet fs{170 * FIGURE_DENSITY, 110 * FIGURE_DENSITY, 85 * FIGURE_DENSITY, 102 * FIGURE_DENSITY, 5, {}};
    auto add = [&](Pose p) {
        fs.frames.push_back([&look, p](Canvas& c, int x, int y, Extent& h, Extent& b) { drawCivilian(c, x, y, look, p, h, b); });
        return static_cast<int>(fs.frames.size()) - 1;
    };
    Pose stand;
    stand.thighF = 0.05;
    stand.thighB = -0.05;
    stand.arms = Arms::Down;
    int s0 = add(stand);
    Pose sway = stand;
    sway.lean = -0.04;
    sway.crouch = 1;
    int s1 = add(sway);
    Pose waveA = stand;
    waveA.arms = Arms::WaveA;
    waveA.lean = -0.05;
    int v0 = add(waveA);
    Pose waveB = waveA;
    waveB.arms = Arms::WaveB;
    waveB.lean = 0.02;
    waveB.crouch = 1;
    int v1 = add(waveB);
    int w[4];
    for (int k = 0; k < 4; ++k) {
        Pose p = walkPose(k);
        p.arms = Arms::Down;
        w[k] = add(p);
    }
    int d[4];
    for (int k = 0; k < 4; ++k) d[k] = add(fallPose(k, false));
    const uint16_t deathKey = TamskFormats::packKeyInfo(0, 0, 0, 1);
    // The wave plays its two frames three times over, 36 ticks in all, without needing more cells.
    return assemble(fs, {
                            {ent(s0, 18), ent(s1, 18)},
                            {ent(v0, 6), ent(v1, 6), ent(v0, 6), ent(v1, 6), ent(v0, 6), ent(v1, 6)},
                            {ent(w[0], 6), ent(w[1], 6), ent(w[2], 6), ent(w[3], 6)},
                            {ent(d[0], 4), ent(d[1], 4), ent(d[2], 4), ent(d[3], 12, deathKey)},
                        });
}

namespace {

// Here (ox, oy) is the middle of the prop's base. The boxes are typed in and not measured from the
// drawing, so a change to a shape's size must be carried over to its body.add calls.
void drawProp(Canvas& c, int ox, int oy, const PropLook& L, int frame, Extent& head, Extent& body) {
    Colour k = L.colour;
    switch (L.kind) {
    case PropKind::Crate: {
        double s = 42;
        c.rect(ox - s / 2, oy - s, s, s, Paint::vertical(oy - s, oy, lighter(k, 0.1), darker(k, 0.15)));
        c.strokeRect(ox - s / 2 + 1, oy - s + 1, s - 2, s - 2, 3, darker(k, 0.45));
        for (int i = 1; i < 4; ++i) c.line(ox - s / 2 + 3, oy - s + i * s / 4, ox + s / 2 - 3, oy - s + i * s / 4, 1, darker(k, 0.3));
        c.line(ox - s / 2 + 3, oy - 3, ox + s / 2 - 3, oy - s + 3, 4, darker(k, 0.35));
        head = {};
        body.add({-s / 2, -s}, 0);
        body.add({s / 2, 0}, 0);
        break;
    }
    case PropKind::Barrel: {
        double w = 30, h = 44;
        c.rect(ox - w / 2, oy - h, w, h, Paint::horizontal(ox - w / 2, ox + w / 2, darker(k, 0.35), lighter(k, 0.15)).stop(0.35, lighter(k, 0.25)));
        c.ellipse(ox, oy - h, w / 2, 4, Paint::solid(darker(k, 0.2)));
        for (double yy : {oy - h * 0.3, oy - h * 0.7}) c.line(ox - w / 2, yy, ox + w / 2, yy, 2.5, darker(k, 0.45));
        c.circle(ox - 5, oy - h * 0.5, 5, Paint::solid(argb(200, 0xF0E040)));
        // The extra 4 takes in the upper half of the lid's ellipse.
        body.add({-w / 2, -h - 4}, 0);
        body.add({w / 2, 0}, 0);
        break;
    }
    case PropKind::Sandbags: {
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 4 - row; ++i) {
                // Rows hold 4, 3 and 2 bags; each row starts half a bag spacing (9) further right
                // and 12 higher. Bags are 21 wide but 18 apart, so they overlap.
                double cx = ox - 27 + row * 9 + i * 18, cy = oy - 7 - row * 12;
                c.ellipse(cx, cy, 10.5, 7, Paint::radial(cx - 3, cy - 3, 12, lighter(k, 0.15), darker(k, 0.25)));
            }
        // The outermost bags end at 27 + 10.5 = 37.5 from the middle, rounded up to 38.
        body.add({-38, -40}, 0);
        body.add({38, 0}, 0);
        break;
    }
    case PropKind::Flag: {
        c.line(ox, oy, ox, oy - 96, 3, rgb(0x707070));
        c.circle(ox, oy - 97, 2.5, Paint::solid(rgb(0xC0B040)));
        std::vector<double> xy;
        // Three frames of 2.1 radians make 6.3, nearly a full turn of the sine, so the loop closes
        // without a visible jump.
        double ph = frame * 2.1;
        for (int i = 0; i <= 10; ++i) {
            double x = ox + 2 + i * 4;
            xy.push_back(x);
            // The factor i / 10 holds the cloth still at the pole and lets it swing by up to 3 at
            // the free end.
            xy.push_back(oy - 94 + 3 * std::sin(ph + i * 0.7) * i / 10.0);
        }
        // The lower edge runs back towards the pole, so the points form one closed outline.
        for (int i = 10; i >= 0; --i) {
            double x = ox + 2 + i * 4;
            xy.push_back(x);
            xy.push_back(oy - 70 + 3 * std::sin(ph + i * 0.7) * i / 10.0);
        }
        c.polygon(xy, Paint::solid(k));
        c.circle(ox + 22, oy - 82, 5, Paint::solid(lighter(k, 0.6)));
        head = {};
        // Covers the cloth with its swing of 3 either way (-94 - 3 and -70 + 3), but not the pole
        // below it.
        body.add({2, -97}, 0);
        body.add({44, -67}, 0);
        break;
    }
    }
}

} // namespace

ActorArt paintProp(const PropLook& look) {
    // Props are painted without FIGURE_DENSITY, so these are plain map units. The flag's knob,
    // 99.5 above the base, fits within the 106 over the anchor.
    FrameSheet fs{100, 110, 50, 106, 3, {}};
    int frames = look.kind == PropKind::Flag ? 3 : 1;
    for (int f = 0; f < frames; ++f)
        fs.frames.push_back([&look, f](Canvas& c, int x, int y, Extent& h, Extent& b) { drawProp(c, x, y, look, f, h, b); });
    std::vector<TamskFormats::AnimSeqEntry> idle;
    // The frames are queued in order, so f is also the frame index. A prop with a single frame
    // just holds it for 30 ticks at a time.
    for (int f = 0; f < frames; ++f) idle.push_back(ent(f, frames > 1 ? 7 : 30));
    ActorArt art = assemble(fs, {idle});
    // A prop has no head: its collision box is empty, so any hit on it lands on its body (cover).
    for (auto& b : art.anim.colBoxes) b = {};
    return art;
}

} // namespace TamskContent
