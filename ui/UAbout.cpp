#include "ui/UAbout.h"

#include "base/BuildConstants.h"
#include "widgets/Buttons.h"
#include "widgets/KeyboardFocus.h"
#include "widgets/CaptionFit.h"
#include "widgets/Links.h"
#include "widgets/TitleBand.h"
#include "widgets/WindowGeometry.h"

namespace {
constexpr int kWidth = 425;
constexpr int kHeight = 148;

// A label made without a text is a placeholder that is filled later.
QLabel *fixedLabel(QWidget *parent, const char *name, int x, int y, const QString &text = {})
{
    QLabel *label = createLabel(parent, QLatin1String(name), x, y);
    setLabelText(label, text);
    return label;
}
} // namespace

TFAbout::TFAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFAbout"));
    setWindowTitle(QStringLiteral("About..."));
    makeFixedWindow(this, kWidth, kHeight);
    // Colours through the palette: a style sheet here costs milliseconds at start-up.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(248, 247, 237));
    colours.setColor(QPalette::WindowText, QColor(51, 51, 51));
    setPalette(colours);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(11);
    setFont(f);

    Image2 = new LinkLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(32, 24, 81, 81);
    Image2->setScaledContents(true);
    // The picture opens what the address below it opens: one stop of the Tab order is enough.
    setPressable(Image2, false);
    connect(Image2, &LinkLabel::clicked, this, &TFAbout::Label4Click);

    QLabel *name = fixedLabel(this, "Label1", 128, 24);
    QFont bold = f;
    bold.setBold(true);
    bold.setPixelSize(13);
    name->setFont(bold);
    setLabelText(name, QStringLiteral("Software Kestron "));
    Label2 = fixedLabel(this, "Label2", 128, 39);
    fixedLabel(this, "Label6", 128, 62, QStringLiteral("Software Code : "));
    Label9 = fixedLabel(this, "Label9", 240, 62);
    fixedLabel(this, "Label3", 128, 77, QStringLiteral("Version :"));
    Label10 = fixedLabel(this, "Label10", 240, 77);
    fixedLabel(this, "Label8", 128, 93, QStringLiteral("Document Code :"));
    Label12 = fixedLabel(this, "Label12", 240, 93);

    auto *web = new LinkLabel(this);
    web->setObjectName(QStringLiteral("Label4"));
    web->move(316, 131);
    setFittedLabelText(web, Build::MakerWebAddress, kWidth - 4);
    // An address too long for its place moves left rather than being cut.
    if (web->text() != Build::MakerWebAddress) {
        const int needed = QFontMetrics(web->font()).horizontalAdvance(Build::MakerWebAddress);
        web->move(qMax(128, kWidth - 4 - needed - 1), 131);
        setFittedLabelText(web, Build::MakerWebAddress, kWidth - 4);
    }
    connect(web, &LinkLabel::clicked, this, &TFAbout::Label4Click);

    auto *ok = new PictureButton(QStyle::SP_DialogOkButton, this);
    ok->setObjectName(QStringLiteral("LbButton1"));
    ok->setAutoDefault(false);
    ok->setIconSize(QSize(14, 14));
    ok->setGeometry(32, 115, 81, 22);
    ok->setText(QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TFAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    FormShow();
}

void TFAbout::FormShow()
{
    // Decoded at the first showing, not at start-up.
    if (Image2->pixmap().isNull())
        Image2->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(81, 81));
    setLabelText(Label2, Build::SoftwareDesc);
    setLabelText(Label9, Build::SoftwareCode);
    setLabelText(Label10, Build::SoftwareVersion);
    setLabelText(Label12, Build::DocumentCode);
    setFixedSize(kWidth, kHeight);
}

void TFAbout::Label4Click()
{
    openWebAddress(makerHomePage());
}
