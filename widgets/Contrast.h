#pragma once

class QColor;

// The contrast ratio of two colours by WCAG 2.1 (1 to 21).
double contrastRatio(const QColor &a, const QColor &b);
