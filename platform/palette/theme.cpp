#include "theme.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace tessaro::theme {

namespace {

struct Pair {
    QRgb light;
    QRgb dark;
};

Pair pairFor(ColorRole role)
{
    switch (role) {
    // Every colour that is drawn as text reaches 4.5:1 against the window,
    // card and control backgrounds, and against its own 10 % wash (notices,
    // badges, pills); the light tints also carry white text at 4.5:1 on
    // filled buttons.
    case ColorRole::PrimaryText: return {0xff1d1d1f, 0xfff5f5f7};
    case ColorRole::SecondaryText: return {0xff55555a, 0xffb0b0b4};
    case ColorRole::TertiaryText: return {0xff66666b, 0xffa0a0a5};
    case ColorRole::Accent: return {0xff005dc2, 0xff0a84ff};
    case ColorRole::Red: return {0xffb80014, 0xffff8f88};
    case ColorRole::Orange: return {0xff8c5200, 0xffff9f0a};
    case ColorRole::Yellow: return {0xffffcc00, 0xffffd60a};
    case ColorRole::Green: return {0xff1a6e2e, 0xff32d74b};
    case ColorRole::Blue: return {0xff005dc2, 0xff0a84ff};
    case ColorRole::Purple: return {0xff9126c7, 0xffd798f7};
    case ColorRole::Pink: return {0xffbd0024, 0xffff8ba2};
    case ColorRole::Teal: return {0xff1c6875, 0xff40c8e0};
    case ColorRole::Indigo: return {0xff3634a3, 0xffa5a3ff};
    case ColorRole::Mint: return {0xff096661, 0xff66d4cf};
    case ColorRole::Gray: return {0xff606064, 0xffb0b0b4};
    case ColorRole::WindowBackground: return {0xffececec, 0xff1e1e1e};
    case ColorRole::CardBackground: return {0xffffffff, 0xff2a2a2c};
    case ColorRole::ControlBackground: return {0xfff5f5f7, 0xff323234};
    case ColorRole::Separator: return {0xffd1d1d6, 0xff3a3a3c};
    }
    return {0xff000000, 0xffffffff};
}

} // namespace

Appearance currentAppearance()
{
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness()
               ? Appearance::Dark
               : Appearance::Light;
}

QColor color(ColorRole role, Appearance appearance)
{
    const Pair pair = pairFor(role);
    return QColor::fromRgba(appearance == Appearance::Dark ? pair.dark : pair.light);
}

QColor color(ColorRole role)
{
    return color(role, currentAppearance());
}

QColor withOpacity(const QColor &base, qreal opacity)
{
    QColor result = base;
    result.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return result;
}

QFont font(TextStyle style)
{
    QFont f = QGuiApplication::font();
    // Point sizes follow a desktop type ramp around a 13 pt body text.
    struct Spec {
        qreal points;
        QFont::Weight weight;
    };
    Spec spec{13, QFont::Normal};
    switch (style) {
    case TextStyle::LargeTitle: spec = {26, QFont::Normal}; break;
    case TextStyle::Title: spec = {22, QFont::Normal}; break;
    case TextStyle::Title2: spec = {17, QFont::Normal}; break;
    case TextStyle::Title3: spec = {15, QFont::Normal}; break;
    case TextStyle::Headline: spec = {13, QFont::Bold}; break;
    case TextStyle::Subheadline: spec = {11, QFont::Normal}; break;
    case TextStyle::Body: spec = {13, QFont::Normal}; break;
    case TextStyle::Callout: spec = {12, QFont::Normal}; break;
    case TextStyle::Footnote: spec = {10, QFont::Normal}; break;
    case TextStyle::Caption: spec = {10, QFont::Normal}; break;
    case TextStyle::Caption2: spec = {9.5, QFont::Normal}; break;
    }
    f.setPointSizeF(spec.points);
    f.setWeight(spec.weight);
    return f;
}

namespace {

double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor &top, const QColor &under)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)),
                            float(top.greenF() * a + under.greenF() * (1 - a)),
                            float(top.blueF() * a + under.blueF() * (1 - a)));
}

// Darkens `c` in its own hue until white text reads on it with a little to spare.
QColor deepened(QColor c)
{
    constexpr double wanted = 4.6;
    float h = 0, s = 0, l = 0, a = 0;
    c.getHslF(&h, &s, &l, &a);
    while (whiteTextContrast(c) < wanted && l > 0) {
        l = std::max(0.0f, l - 0.005f);
        c = QColor::fromHslF(h, s, l, a);
    }
    return c;
}

// Where a filled card's gradient starts: the vivid status colours of the
// submit cards, else the tint itself.
QRgb vividStart(ColorRole tint)
{
    switch (tint) {
    case ColorRole::Green: return 0xff00c752;
    case ColorRole::Blue:
    case ColorRole::Accent: return 0xff007aff;
    case ColorRole::Red: return 0xffff3b30;
    case ColorRole::Orange: return 0xffff9400;
    default: return color(tint, Appearance::Light).rgba();
    }
}

} // namespace

double whiteTextContrast(const QColor &fill)
{
    const QColor solid = fill.alpha() == 255 ? fill : over(fill, Qt::white);
    const QColor hovered = over(QColor::fromRgbF(1, 1, 1, 0.1f), solid);
    const QColor faded = over(QColor::fromRgbF(1, 1, 1, 0.9f), hovered);
    return std::min({contrast(Qt::white, solid), contrast(Qt::white, hovered), contrast(faded, hovered)});
}

QList<ColorRole> filledRoles()
{
    return {ColorRole::Accent, ColorRole::Red,  ColorRole::Orange, ColorRole::Green, ColorRole::Blue, ColorRole::Purple,
            ColorRole::Pink,   ColorRole::Teal, ColorRole::Indigo, ColorRole::Mint,  ColorRole::Gray};
}

QColor filledColor(ColorRole tint, Appearance appearance)
{
    // The light tints are the deep ones; a dark window keeps them for fills,
    // as its own tints are lightened for text on dark backgrounds.
    Q_UNUSED(appearance);
    return deepened(color(tint, Appearance::Light));
}

QColor filledColor(ColorRole tint)
{
    return filledColor(tint, currentAppearance());
}

QColor filledColor(const QColor &tint)
{
    return deepened(tint);
}

QPair<QColor, QColor> filledGradient(ColorRole tint, Appearance appearance)
{
    Q_UNUSED(appearance);
    const QColor first = deepened(QColor::fromRgba(vividStart(tint)));
    float h = 0, s = 0, l = 0, a = 0;
    first.getHslF(&h, &s, &l, &a);
    return {first, QColor::fromHslF(h, s, l * 0.88f, a)};
}

QPair<QColor, QColor> filledGradient(ColorRole tint)
{
    return filledGradient(tint, currentAppearance());
}

QPalette applicationPalette(Appearance appearance)
{
    const auto c = [appearance](ColorRole role) { return color(role, appearance); };
    QPalette p;
    p.setColor(QPalette::Window, c(ColorRole::WindowBackground));
    p.setColor(QPalette::WindowText, c(ColorRole::PrimaryText));
    p.setColor(QPalette::Base, c(ColorRole::CardBackground));
    p.setColor(QPalette::AlternateBase, c(ColorRole::ControlBackground));
    p.setColor(QPalette::ToolTipBase, c(ColorRole::CardBackground));
    p.setColor(QPalette::ToolTipText, c(ColorRole::PrimaryText));
    p.setColor(QPalette::PlaceholderText, c(ColorRole::TertiaryText));
    p.setColor(QPalette::Text, c(ColorRole::PrimaryText));
    p.setColor(QPalette::Button, c(ColorRole::ControlBackground));
    p.setColor(QPalette::ButtonText, c(ColorRole::PrimaryText));
    p.setColor(QPalette::BrightText, c(ColorRole::Red));
    p.setColor(QPalette::Highlight, c(ColorRole::Accent));
    p.setColor(QPalette::HighlightedText, QColor(Qt::white));
    p.setColor(QPalette::Link, c(ColorRole::Accent));
    p.setColor(QPalette::LinkVisited, c(ColorRole::Purple));
    p.setColor(QPalette::Mid, c(ColorRole::Separator));
    p.setColor(QPalette::Midlight, c(ColorRole::ControlBackground));
    p.setColor(QPalette::Light, c(ColorRole::CardBackground));
    p.setColor(QPalette::Dark, c(ColorRole::Gray));
    const QColor disabled = c(ColorRole::TertiaryText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Text, disabled);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Highlight, c(ColorRole::Gray));
    return p;
}

} // namespace tessaro::theme
