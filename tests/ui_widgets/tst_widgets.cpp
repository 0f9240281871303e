/*
 * Checks how the application's widgets look and behave: tool tips, button captions and texts,
 * pictures, the Enter key and the colour of the focus frame. The tool tip tests put a
 * LiteralToolTips filter on the whole application, send a widget a help event and read back what
 * Qt's tip window shows. The picture tests compare pixels with those of a reference icon. A filter
 * or translator acts on all of qApp, so the test that installs one takes it out again at its end.
 */
#include "ui/Desktop.h"
#include "widgets/Buttons.h"
#include "widgets/CaptionFit.h"
#include "widgets/Contrast.h"
#include "widgets/FocusFrameStyle.h"
#include "widgets/ToolTips.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QFontInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

namespace {

// The hint as the mouse resting over the widget asks for it.
void showHint(QWidget &w, const QString &tip)
{
    w.setToolTip(tip);
    w.show();
    // A QVERIFY here would return only from this helper, not from the test, so a window that does
    // not show gives just a warning and the caller's check for a visible tip decides.
    if (!QTest::qWaitForWindowExposed(&w))
        qWarning("the window was not shown");
    // sendEvent delivers the event at once and through the filters installed on qApp, with no real
    // mouse needed. The spot is given both in widget and in screen coordinates.
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), w.mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(&w, &help);
}

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for its namesake, which then runs once for each row.
class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    void toolTipsShowMarkupLiterally_data();
    void toolTipsShowMarkupLiterally();
    void hintsWrapOnlyPastTheirWidth_data();
    void hintsWrapOnlyPastTheirWidth();
    void captionsShrinkThenElide_data();
    void captionsShrinkThenElide();
    void questionButtonsFollowTheSystemLanguage();
    void picturesAsTheStyleDrawsThem_data();
    void picturesAsTheStyleDrawsThem();
    void clearButtonAsThePlatformDrawsIt();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void focusFrameStandsOutOnAnyPalette_data();
    void focusFrameStandsOutOnAnyPalette();
};

void TestWidgets::toolTipsShowMarkupLiterally_data()
{
    QTest::addColumn<QString>("tip");
    QTest::newRow("bold") << "<b>x</b>";
    QTest::newRow("image") << "<img src=\"file:///etc/passwd\">";
    // Read as HTML, this text would change twice: the entity would become a bare ampersand and the
    // two blanks would shrink to one.
    QTest::newRow("entity and blanks") << "a &amp;  b < c";
    QTest::newRow("plain") << "Insert the Device Name (hostname)";
}

void TestWidgets::toolTipsShowMarkupLiterally()
{
    QFETCH(QString, tip);
    LiteralToolTips filter;
    qApp->installEventFilter(&filter);
    QWidget w;
    showHint(w, tip);
    QTRY_VERIFY(QToolTip::isVisible());
    QTextDocument shown;
    // The shown text is parsed as HTML and turned back into plain text, which is what a reader
    // sees. If the bold row was escaped, its tags survive this trip; unescaped, only the x would
    // be left.
    shown.setHtml(QToolTip::text());
    QCOMPARE(shown.toPlainText(), tip);
    // The filter may change what is displayed, but the widget's own property must stay as it was
    // set.
    QCOMPARE(w.toolTip(), tip);
    QToolTip::hideText();
    qApp->removeEventFilter(&filter);
}

void TestWidgets::hintsWrapOnlyPastTheirWidth_data()
{
    QTest::addColumn<QString>("tip");
    // The number of lines expected; 0 stands for more than one without saying how many, as that
    // depends on the font.
    QTest::addColumn<int>("lines");
    QTest::newRow("short") << "Insert the Device Name (hostname)" << 1;
    QTest::newRow("one long line")
        << "Select the bit to set in the Internal Data Array (Valid only for Digital (Bit))" << 1;
    QTest::newRow("own line break") << "first line\nsecond line" << 2;
    QTest::newRow("past the width") << QString(12, u'x') + QStringLiteral(" words").repeated(30) << 0;
}

// A hint is one line up to the hint width and wraps only beyond it.
void TestWidgets::hintsWrapOnlyPastTheirWidth()
{
    QFETCH(QString, tip);
    QFETCH(int, lines);
    LiteralToolTips filter;
    qApp->installEventFilter(&filter);
    QWidget w;
    showHint(w, tip);
    QTRY_VERIFY(QToolTip::isVisible());
    QLabel *label = nullptr;
    // Qt's tip window is of a private class, so it is found by its class name among the top-level
    // widgets and handled as the QLabel it derives from.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            label = qobject_cast<QLabel *>(top);
    QVERIFY(label);
    const QFontMetrics metrics(QToolTip::font());
    const int textHeight = label->contentsRect().height();
    if (lines > 0) {
        // Anything below one more line passes, so padding does no harm: with a line spacing of 15
        // pixels, one line may take up to 29 and two lines up to 44.
        QVERIFY2(textHeight < (lines + 1) * metrics.lineSpacing(), qPrintable(QString::number(textHeight)));
        // The hint must be at least as wide as its first line, or as the hint width if that line
        // is longer; a narrower one would have wrapped too early.
        QVERIFY(label->width() > qMin(metrics.horizontalAdvance(tip.section(u'\n', 0, 0)), kHintWidth) - 1);
    } else {
        QVERIFY(textHeight >= 2 * metrics.lineSpacing());
        QVERIFY2(label->contentsRect().width() <= kHintWidth + 12,
                 qPrintable(QString::number(label->width())));
    }
    QToolTip::hideText();
    qApp->removeEventFilter(&filter);
}

void TestWidgets::captionsShrinkThenElide_data()
{
    QTest::addColumn<QString>("caption");
    // An empty text means that the caption has to be cut. Where the cut falls depends on the font,
    // so the test then checks only for the ellipsis at the end.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("hint");
    QTest::newRow("fits") << "Copy Row"
                          << "Copy Row"
                          << "Copy the row";
    // The ampersand marks the shortcut letter and is not part of what is shown. Since the caption
    // fits, the hint is just the button's own tip.
    QTest::newRow("mnemonic") << "Cop&y Row"
                              << "Copy Row"
                              << "Copy the row";
    QTest::newRow("too long") << QString::fromUtf8("Zeile einfügen (Zwischenablage)") << QString()
                              << QString::fromUtf8("Zeile einfügen (Zwischenablage)\nCopy the row");
}

// A caption shrinks to a readable size, no further; what still does not fit is
// cut with an ellipsis and read whole in the hint.
void TestWidgets::captionsShrinkThenElide()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(QString, hint);
    PictureButton b(QStyle::SP_DialogOkButton);
    b.resize(110, 28);
    b.setText(caption);
    b.setToolTip(QStringLiteral("Copy the row"));
    QVERIFY(QFontInfo(b.captionFont()).pixelSize() >= smallestCaptionPixels());
    // 7 points are 7 * 96 / 72 = 9.33 pixels, so 9 in whole pixels.
    QVERIFY(smallestCaptionPixels() >= 9); // 7 points at 96 dots per inch
    // Shrunk or cut, the caption must fit when measured in the very font the button reports.
    QVERIFY(QFontMetrics(b.captionFont()).horizontalAdvance(b.shownCaption()) <= b.captionRect().width());
    if (shown.isEmpty())
        QVERIFY2(b.shownCaption().endsWith(QChar(0x2026)), qPrintable(b.shownCaption()));
    else
        QCOMPARE(b.shownCaption(), shown);
    QCOMPARE(b.hint(), hint);
}

// Yes and No are Qt's own texts: they follow the desktop's language.
void TestWidgets::questionButtonsFollowTheSystemLanguage()
{
    QTranslator *german = installQtTranslations(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(german);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
    // The translator acts on the whole application, so it is taken out before it is deleted, and
    // later tests get their texts without it.
    QCoreApplication::removeTranslator(german);
    delete german;
}

void TestWidgets::picturesAsTheStyleDrawsThem_data()
{
    QTest::addColumn<int>("picture");
    const QStyle::StandardPixmap used[] = {QStyle::SP_DialogOkButton,
                                           QStyle::SP_DialogCancelButton,
                                           QStyle::SP_DialogApplyButton,
                                           QStyle::SP_DialogCloseButton,
                                           QStyle::SP_DialogOpenButton,
                                           QStyle::SP_DialogSaveButton,
                                           QStyle::SP_FileIcon,
                                           QStyle::SP_DirOpenIcon,
                                           QStyle::SP_TrashIcon,
                                           QStyle::SP_ArrowUp,
                                           QStyle::SP_ArrowLeft,
                                           QStyle::SP_ArrowRight,
                                           QStyle::SP_ArrowBack,
                                           QStyle::SP_ArrowForward,
                                           QStyle::SP_ComputerIcon,
                                           QStyle::SP_FileDialogListView,
                                           QStyle::SP_FileDialogInfoView,
                                           QStyle::SP_FileDialogDetailedView,
                                           QStyle::SP_FileDialogContentsView,
                                           QStyle::SP_FileDialogNewFolder,
                                           QStyle::SP_MediaPlay,
                                           QStyle::SP_MediaStop,
                                           QStyle::SP_MessageBoxInformation,
                                           QStyle::SP_DriveNetIcon,
                                           QStyle::SP_MessageBoxWarning,
                                           QStyle::SP_MessageBoxCritical,
                                           QStyle::SP_MessageBoxQuestion};
    for (QStyle::StandardPixmap p : used)
        QTest::addRow("%d", int(p)) << int(p);
}

// A picture decoded at the one size drawn is the very picture the whole one gives.
void TestWidgets::picturesAsTheStyleDrawsThem()
{
    QFETCH(int, picture);
    const auto sp = QStyle::StandardPixmap(picture);
    QStyle *style = QApplication::style();
    // Three sizes, two pixel ratios and two modes give 12 comparisons for each picture.
    for (int size : {14, 24, 48})
        for (qreal dpr : {1.0, 2.0})
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                // Size 24 at ratio 2 asks for a picture of 48 by 48 pixels. QPixmap has no
                // comparison of its own, hence the images.
                const QImage drawn = picturePixmap(style, sp, QSize(size, size), dpr, mode).toImage();
                const QImage expected =
                    buttonPicture(style, sp).pixmap(QSize(size, size), dpr, mode).toImage();
                QVERIFY2(drawn == expected,
                         qPrintable(
                             QStringLiteral("size %1, ratio %2, mode %3").arg(size).arg(dpr).arg(int(mode))));
            }
}

// The application's style reads the filter boxes' clear picture itself: the same picture.
void TestWidgets::clearButtonAsThePlatformDrawsIt()
{
    FocusFrameStyle style;
    const QIcon own = style.standardIcon(QStyle::SP_LineEditClearButton);
    const QIcon platform = style.baseStyle()->standardIcon(QStyle::SP_LineEditClearButton);
    // Two null icons would give equal empty images and pass the loop below, so the icon must first
    // be there.
    QVERIFY(!own.isNull());
    for (int size : {12, 16, 24})
        for (qreal dpr : {1.0, 2.0})
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
                QVERIFY2(own.pixmap(QSize(size, size), dpr, mode).toImage()
                             == platform.pixmap(QSize(size, size), dpr, mode).toImage(),
                         qPrintable(
                             QStringLiteral("size %1, ratio %2, mode %3").arg(size).arg(dpr).arg(int(mode))));
}

void TestWidgets::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<bool>("picture"); // a band's picture button, else a plain one told to
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("inField"); // the focus in the field beside it
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("band button, Return") << true << int(Qt::Key_Return) << false << true << true;
    QTest::newRow("band button, keypad Enter") << true << int(Qt::Key_Enter) << false << true << true;
    QTest::newRow("plain button") << false << int(Qt::Key_Return) << false << true << true;
    // The field passes Enter on to the dialog, which has no default button to press.
    QTest::newRow("Enter in the field") << true << int(Qt::Key_Return) << true << true << false;
    QTest::newRow("disabled") << true << int(Qt::Key_Return) << false << false << false;
}

// Buttons here are no dialog's default, so that Enter in a field presses none; the
// focused one still answers Enter.
void TestWidgets::enterPressesTheFocusedButton()
{
    QFETCH(bool, picture);
    QFETCH(int, key);
    QFETCH(bool, inField);
    QFETCH(bool, enabled);
    QFETCH(bool, clicked);
    QDialog dialog;
    auto *field = new QLineEdit(&dialog);
    QWidget *band = createButtonBand(&dialog, 300, 100);
    QPushButton *button = picture ? createBandButton(band, "Btn_Export", QStyle::SP_DialogSaveButton, 16)
                                  : new QPushButton(QStringLiteral("Load"), band);
    if (!picture) {
        // Inside a QDialog a QPushButton is auto-default from the start and would answer Enter in
        // the field. The plain button is told both things here, while the band button is expected
        // to behave so just as createBandButton made it.
        button->setAutoDefault(false);
        clickOnEnter(button);
    }
    button->setEnabled(enabled);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A disabled button cannot hold the focus, so in that row the key goes to the field as well.
    QWidget *focus = inField || !enabled ? static_cast<QWidget *>(field) : button;
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(clicks, clicked ? 1 : 0);
    QVERIFY(dialog.isVisible());
}

QTEST_MAIN(TestWidgets)
void TestWidgets::focusFrameStandsOutOnAnyPalette_data()
{
    QTest::addColumn<QColor>("highlight");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("ground");
    QTest::newRow("usual") << QColor(0x30, 0x8c, 0xc6) << QColor(Qt::black) << QColor(0xef, 0xef, 0xef);
    // By the usual luminance formula this highlight has a contrast of about 1.5 to the ground, and
    // the dark theme's about 1.1, so the frame cannot simply take it over.
    QTest::newRow("pale highlight") << QColor(0xa0, 0xc8, 0xff) << QColor(Qt::black)
                                    << QColor(0xf0, 0xf0, 0xf0);
    QTest::newRow("dark theme") << QColor(0x1a, 0x3a, 0x5a) << QColor(Qt::white) << QColor(0x30, 0x30, 0x30);
    // Highlight and ground are the same colour, a contrast of 1, so the frame has to get its
    // colour from elsewhere.
    QTest::newRow("highlight as the ground")
        << QColor(0xef, 0xef, 0xef) << QColor(0x20, 0x20, 0x20) << QColor(0xef, 0xef, 0xef);
}

void TestWidgets::focusFrameStandsOutOnAnyPalette()
{
    QFETCH(QColor, highlight);
    QFETCH(QColor, text);
    QFETCH(QColor, ground);
    QPalette palette;
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::Button, ground.lighter(104));
    const QColor frame = focusFrameColour(palette);
    // The frame must reach 3 to 1 on the window and on the slightly lighter button, for a colour
    // that just suits one could fail on the other.
    QVERIFY2(contrastRatio(frame, ground) >= 3.0 && contrastRatio(frame, ground.lighter(104)) >= 3.0,
             qPrintable(frame.name()));
}

#include "tst_widgets.moc"
