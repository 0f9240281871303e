#pragma once

// Indices of lint's texts in the text table (text/DefaultTexts.cpp).
namespace LintText {
enum : int {
    Row = 2250,
    // 2251 is core's CoreText::RowField.
    Rows = 2252,
    Size,
    FindingLine,
    NegativePosition,
    PastEndOne,
    PastEnd,
    StartBitRange,
    FloatLength,
    DigitalLength,
    UnusedStartBit,
    ZeroFactor,
    Bit,
    Byte,
    Bytes,
    SharesOne,
    SharesMany,
    RowNamed,
    ListNext,
    ListLast,
    ListMore,
    SameName,
    MoreOfKind,
    KindLabels, // one per kind of variable finding, in the order of VariableLint's kinds
    DeviceName = KindLabels + 9,
    EndsInDot,
    EndsInSpace,
    ForbiddenCharacter,
    NearLimit,
    CertificatesUnchecked,
    // The data-array map.
    MapRow = 2290,
    MapByteHeader,
    MapOverlap,
    MapByteTitle,
    MapByteRowsTitle,
    MapOverlapLegend,
    // The inventory
    ConfigurationGone = 3211,
};
} // namespace LintText
