/*
 * Checks the configuration tree of waves, groups and separators: which rows a walk lists and
 * where, how ids are handed out, how nodes are inserted, found and taken, and how a wave goes to
 * XML and back. The tree tests start from the same small Tree, whose nodes draw ids from one
 * counter. The XML tests look at the written wave twice: as a DOM element for the exact
 * attributes, and as a node read into a fresh WaveCfg. The bounds test feeds hand-written XML to
 * ReadAttributes instead.
 */
#include "viewer/config/document/CfgObject.h"
#include "viewer/config/file/CfgXmlNode.h"
#include "viewer/config/document/GroupCfg.h"
#include "viewer/config/document/RootCfg.h"
#include "viewer/config/document/SeparatorCfg.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/shell/TolvexPersistentSettings.h"

#include <QDomDocument>
#include <QtTest>

#include <memory>

namespace {

// A tree under a root with a shared counter: wave a, group g (collapsed) holding waves b and c,
// separator s.
struct Tree
{
    // The nodes take ids in the order they are added: a 1, g 2, b 3, c 4, s 5, which leaves the
    // counter at 6; the root takes none. Tests rely on these numbers, so adding a node or changing
    // the order shifts them.
    Tree()
    {
        root.SetIdCounter(&counter);
        root.SetExpanded(true);
        a = Add(new WaveCfg, &root, "a", CfgObject::Wave);
        g = Add(new GroupCfg, &root, "g", CfgObject::Group);
        b = Add(new WaveCfg, g, "b", CfgObject::Wave);
        c = Add(new WaveCfg, g, "c", CfgObject::Wave);
        s = Add(new SeparatorCfg, &root, "s", CfgObject::Separator);
    }

    template <class T>
    T *Add(T *node, CfgObject *parent, const char *name, int type)
    {
        node->SetIdCounter(&counter);
        node->SetObjectType(type);
        node->SetName(QString::fromLatin1(name));
        parent->AppendChildren({node}, true);
        return node;
    }

    // Lists the names of the rows the root collects for the given flags, in walk order. When an
    // offset is passed, the total height of the listed rows is left in it.
    QStringList Names(int flags, int *offset = nullptr)
    {
        QStringList names;
        for (CfgObject *o : root.CollectObjects(flags, offset))
            names << o->GetName();
        return names;
    }

    // Declared before the root, so it is destroyed after it and the pointer given to the root does
    // not dangle.
    int counter = 1;
    RootCfg root;
    WaveCfg *a, *b, *c;
    GroupCfg *g;
    SeparatorCfg *s;
};

QDomElement Written(const CfgObject &object, QDomDocument &document)
{
    CfgXmlNode holder(QStringLiteral("Root"));
    object.WriteXml(holder);
    QDomElement root = holder.ToElement(document);
    document.appendChild(root);
    return root.firstChildElement();
}

// The object's element as the file's reader sees it.
CfgXmlNode WrittenNode(const CfgObject &object)
{
    CfgXmlNode holder(QStringLiteral("Root"));
    object.WriteXml(holder);
    return holder.Children().front();
}

CfgXmlNode Element(const QString &xml)
{
    CfgXmlNode element;
    CfgXmlNode::Parse(xml.toUtf8(), 4, &element);
    return element;
}

} // namespace

class TestCfgObject : public QObject
{
    Q_OBJECT

private slots:
    void walkShowsWhatIsExpanded();
    void idsComeFromTheSharedCounter();
    void treeOperationsKeepOrderAndParents();
    void namesAndWidths();
    void attributesRoundTrip();
    void defaultsAreNotWritten();
    void oddAttributeValuesAreBounded_data();
    void oddAttributeValuesAreBounded();
};

void TestCfgObject::walkShowsWhatIsExpanded()
{
    Tree t;
    t.a->SetHeight(20);
    t.g->SetHeight(10);
    t.b->SetHeight(30);
    t.c->SetHeight(40);
    t.s->SetHeight(5);
    QCOMPARE(t.Names(0x88), (QStringList{"a", "g", "s"}));
    t.g->SetExpanded(true);
    int offset = 0;
    QCOMPARE(t.Names(0x180, &offset), (QStringList{"a", "g", "b", "c", "s"}));
    // Each offset is the sum of the heights above: a 20 and g 10 put b at 30, b's 30 puts c at 60,
    // c's 40 puts s at 100, and s's 5 makes the total 105.
    QCOMPARE(t.b->GetVerticalOffset(), 30);
    QCOMPARE(t.c->GetVerticalOffset(), 60);
    QCOMPARE(t.s->GetVerticalOffset(), 100);
    QCOMPARE(offset, 105);
    t.b->SetSelected(true);
    t.s->SetSelected(true);
    // With these flags only selected rows come back: g is expanded but not selected, so it is
    // missing while its child b is listed.
    QCOMPARE(t.Names(0x84), (QStringList{"b", "s"}));

    // A node of type 0 is never listed, its expanded descendants are.
    t.g->SetObjectType(CfgObject::Undefined);
    QCOMPARE(t.Names(0x88), (QStringList{"a", "b", "c", "s"}));
}

void TestCfgObject::idsComeFromTheSharedCounter()
{
    Tree t;
    QCOMPARE(t.counter, 6);
    QCOMPARE(t.c->GetObjectId(), 4);
    t.counter = 10;
    // An explicit id below the counter leaves it alone, as 3 does with 10. One above it, 12,
    // pushes the counter to 13, so the next id handed out cannot repeat it.
    t.a->SetObjectId(3);
    QCOMPARE(t.counter, 10);
    t.a->SetObjectId(12);
    QCOMPARE(t.counter, 13);

    t.counter = 20;
    t.b->SetSdfName(QStringLiteral("sig_b"));
    // A clone takes fresh ids from the same counter, the group first and then its children in
    // order: 20, 21 and 22. It has no parent to own it, hence the unique_ptr.
    std::unique_ptr<CfgObject> copy(t.g->Clone());
    QVERIFY(qobject_cast<GroupCfg *>(copy.get()) != nullptr);
    QCOMPARE(copy->GetObjectId(), 20);
    QCOMPARE(copy->Children()[0]->GetObjectId(), 21);
    QCOMPARE(copy->Children()[1]->GetObjectId(), 22);
    QCOMPARE(t.counter, 23);
    QCOMPARE(qobject_cast<WaveCfg *>(copy->Children()[0])->GetSdfName(), QStringLiteral("sig_b"));
    QCOMPARE(copy->Children()[0]->GetParentObject(), copy.get());
}

void TestCfgObject::treeOperationsKeepOrderAndParents()
{
    Tree t;
    QVector<CfgObject *> inserted{new SeparatorCfg, new SeparatorCfg, new SeparatorCfg};
    for (int i = 0; i < 3; ++i) {
        inserted[i]->SetObjectType(CfgObject::Separator);
        inserted[i]->SetName(QStringLiteral("n%1").arg(i));
    }
    t.g->SetExpanded(true);
    // Called on the root although b lies inside g: the anchor is found at any depth and the new
    // nodes join b's parent. They go in after b in the order given and get ids 6, 7 and 8 without
    // a SetIdCounter call here.
    QVERIFY(t.root.InsertObjectsBeside(t.b, inserted, true, true));
    QCOMPARE(t.Names(0x88), (QStringList{"a", "g", "b", "n0", "n1", "n2", "c", "s"}));
    QCOMPARE(inserted[0]->GetParentObject(), t.b->GetParentObject());
    QCOMPARE(inserted[2]->GetObjectId(), 8);

    WaveCfg stranger;
    stranger.SetObjectId(99);
    QVector<CfgObject *> more{new SeparatorCfg};
    // The anchor is not in this tree, so nothing is inserted and the new node still belongs to the
    // caller, who deletes it.
    QVERIFY(!t.root.InsertObjectsBeside(&stranger, more, true, false));
    delete more[0];

    // Taking a node hands it to the caller: it can no longer be found by id, and with n1 gone n2
    // is still the neighbour before c.
    std::unique_ptr<CfgObject> taken(t.root.TakeObjectById(inserted[1]->GetObjectId()));
    QCOMPARE(taken.get(), inserted[1]);
    QCOMPARE(t.root.FindById(taken->GetObjectId()), nullptr);
    QCOMPARE(t.root.FindById(t.c->GetObjectId()), t.c);
    QCOMPARE(t.g->PreviousChild(t.c), inserted[2]);
    QCOMPARE(t.g->NextChild(t.c), nullptr);
    QCOMPARE(t.g->PreviousChild(t.b), nullptr);
    QCOMPARE(t.root.TakeObjectById(1234), nullptr);

    QCOMPARE(CfgObject::ObjectTypeText(3), QString());
    QCOMPARE(CfgObject::ObjectTypeText(6), QString());
    QCOMPARE(CfgObject::ObjectTypeText(4), QStringLiteral("Group"));
}

void TestCfgObject::namesAndWidths()
{
    WaveCfg w;
    w.SetName(QStringLiteral("x"));
    w.SetNameStringWidth(40);
    // Setting the same text again keeps the stored width, while a different text resets it to 0.
    // The current value below follows the same rule.
    w.SetName(QStringLiteral("x"));
    QCOMPARE(w.GetNameStringWidth(), 40);
    w.SetName(QStringLiteral("y"));
    QCOMPARE(w.GetNameStringWidth(), 0);
    w.SetValueCurrent(QStringLiteral("0x1"));
    w.SetValueCurrentStringWidth(20);
    w.SetValueCurrent(QStringLiteral("0x1"));
    QCOMPARE(w.GetValueCurrentStringWidth(), 20);
    w.SetValueCurrent(QStringLiteral("0x2"));
    QCOMPARE(w.GetValueCurrentStringWidth(), 0);
    w.SetWidth(9);
    // Bytes are rounded up: 9 bits need 2, and 0 bits need 0.
    QCOMPARE(w.GetWidthInBytes(), 2);
    w.SetWidth(0);
    QCOMPARE(w.GetWidthInBytes(), 0);
    QCOMPARE(w.GetHeight(), int(TolvexPersistentSettings::Instance()->DefaultWaveHeight()));
    QCOMPARE(w.GetWaveColor(), TolvexPersistentSettings::Instance()->DefaultWaveColor());
}

void TestCfgObject::attributesRoundTrip()
{
    Tree t;
    WaveCfg &w = *t.b;
    w.SetSignalId(7);
    w.SetSdfName(QStringLiteral("top.u1.data"));
    w.SetName(QStringLiteral("data & <more>"));
    w.SetWidth(12);
    w.SetRadix(4);
    w.SetAnalog(true);
    w.SetSwappedBus(true);
    w.SetHeight(44);
    w.SetExpanded(true);
    w.SetNameColor(QColor(1, 2, 3, 4));
    w.SetValueColor(QColor(10, 20, 30, 40));
    w.SetWaveColor(QColor(200, 100, 50, 255));
    w.GetAnalogCfg()->SetRangeAutomatic(false);
    w.GetAnalogCfg()->SetRangeMaximum(4095);

    QDomDocument document;
    const QDomElement element = Written(w, document);
    QCOMPARE(element.tagName(), QStringLiteral("Wave"));
    QCOMPARE(element.attribute("NameColor"), QStringLiteral("1,2,3,4"));
    QCOMPARE(element.attribute("Expanded"), QStringLiteral("1"));
    const QDomElement analog = element.firstChildElement();
    QCOMPARE(analog.tagName(), QStringLiteral("Analog"));
    // Only the two analog settings changed above are written; the others still have their defaults
    // and are left out.
    QCOMPARE(analog.attributes().count(), 2);
    QCOMPARE(analog.attribute("RangeAutomatic"), QStringLiteral("0"));
    QCOMPARE(analog.attribute("RangeMaximum"), QStringLiteral("4095"));

    WaveCfg back;
    back.ReadAttributes(WrittenNode(w));
    QCOMPARE(back.GetObjectType(), int(CfgObject::Wave));
    QCOMPARE(back.GetName(), w.GetName());
    QCOMPARE(back.GetSdfName(), w.GetSdfName());
    QCOMPARE(back.GetSignalId(), 7u);
    QCOMPARE(back.GetWidthInBits(), 12);
    QCOMPARE(back.GetRadix(), 4);
    QVERIFY(back.IsAnalog() && back.IsSwappedBus() && back.IsExpanded());
    QCOMPARE(back.GetHeight(), 44);
    QCOMPARE(back.GetNameColor(), QColor(1, 2, 3, 4));
    QCOMPARE(back.GetValueColor(), QColor(10, 20, 30, 40));
    QCOMPARE(back.GetWaveColor(), QColor(200, 100, 50, 255));
    QVERIFY(back.AnalogCfg() == w.AnalogCfg());
}

void TestCfgObject::defaultsAreNotWritten()
{
    WaveCfg w;
    w.SetObjectType(CfgObject::Wave);
    w.SetName(QStringLiteral("clk"));
    w.SetSdfName(QStringLiteral("clk"));
    w.SetSignalId(3);
    w.SetWidth(1);
    QDomDocument document;
    const QDomElement element = Written(w, document);
    // Only Name and SignalId remain: an SdfName equal to the name, a width of 1 and the untouched
    // height, radix and colours are left out. On reading, a missing SdfName falls back to the
    // name.
    QCOMPARE(element.attributes().count(), 2);
    QCOMPARE(element.attribute("Name"), QStringLiteral("clk"));
    QCOMPARE(element.attribute("SignalId"), QStringLiteral("3"));
    QVERIFY(element.firstChildElement().isNull());

    WaveCfg back;
    back.ReadAttributes(WrittenNode(w));
    QCOMPARE(back.GetSdfName(), QStringLiteral("clk"));
    QCOMPARE(back.GetWidthInBits(), 1);
    QCOMPARE(back.GetWidthInBytes(), 1);
    QCOMPARE(back.GetRadix(), 2);
}

void TestCfgObject::oddAttributeValuesAreBounded_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<QColor>("nameColor");

    const int h = int(TolvexPersistentSettings::Instance()->DefaultWaveHeight());
    const QColor white(255, 255, 255, 255);
    // 4000000000 does not fit a signed 32-bit int; it falls back to the default height and to
    // width 1. As a height 10000 is refused too, while 9999 is kept.
    QTest::newRow("huge height and width")
        << "<Wave Height=\"4000000000\" Width=\"4000000000\"/>" << h << 1 << white;
    QTest::newRow("height over 9999") << "<Wave Height=\"10000\"/>" << h << 1 << white;
    QTest::newRow("height 9999") << "<Wave Height=\"9999\"/>" << 9999 << 1 << white;
    // Text that is not a number gives height 0, not the default height, but still width 1.
    QTest::newRow("not numbers") << "<Wave Height=\"tall\" Width=\"wide\"/>" << 0 << 1 << white;
    // Three parts leave the default white in place; four parts with one outside 0 to 255 give an
    // invalid colour; a fifth part is ignored.
    QTest::newRow("three colour parts") << "<Wave NameColor=\"1,2,3\"/>" << h << 1 << white;
    QTest::newRow("colour part over 255") << "<Wave NameColor=\"300,2,3,4\"/>" << h << 1 << QColor();
    QTest::newRow("negative colour part") << "<Wave NameColor=\"-1,2,3,4\"/>" << h << 1 << QColor();
    QTest::newRow("five colour parts") << "<Wave NameColor=\"1,2,3,4,5\"/>" << h << 1 << QColor(1, 2, 3, 4);
}

void TestCfgObject::oddAttributeValuesAreBounded()
{
    QFETCH(QString, xml);
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(QColor, nameColor);
    WaveCfg w;
    w.ReadAttributes(Element(xml));
    QCOMPARE(w.GetHeight(), height);
    QCOMPARE(w.GetWidthInBits(), width);
    QCOMPARE(w.GetNameColor().isValid(), nameColor.isValid());
    if (nameColor.isValid())
        QCOMPARE(w.GetNameColor(), nameColor);
}

QTEST_GUILESS_MAIN(TestCfgObject)
#include "tst_CfgObject.moc"
