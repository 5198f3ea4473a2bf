/*
 * Checks that key and value pairs survive a trip through SettingsStream and that damaged bytes are
 * refused as a whole. Stream() builds byte arrays directly with QDataStream, both as the reference
 * for what Write must produce and as the source of most broken inputs. The broken inputs are rows
 * of a data table, which QtTest feeds one at a time to damagedStreamsReadNothing().
 */
#include "viewer/shell/settings/SettingsStream.h"

#include <QDataStream>
#include <QtTest>

#include <functional>
#include <limits>

namespace {

// The stream's own writer, for values the reader must refuse.
QByteArray Stream(const std::function<void(QDataStream &)> &write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The encoding depends on the version, so it is pinned; the byte comparison with Write holds
    // only while both use the same format.
    out.setVersion(QDataStream::Qt_5_12);
    write(out);
    return bytes;
}

} // namespace

class TestSettingsStream : public QObject
{
    Q_OBJECT

private slots:
    void plainValuesReadBackAsWritten();
    void otherValuesAreLeftOutWhenWritten();
    void damagedStreamsReadNothing_data();
    void damagedStreamsReadNothing();
};

void TestSettingsStream::plainValuesReadBackAsWritten()
{
    const SettingsStream::Pairs pairs{
        {QStringLiteral("Custom/Wave Spacing"), QVariant(4)},
        {QStringLiteral("Bus/SignalOrderShowDialog"), QVariant(false)},
        {QStringLiteral("u"), QVariant(4000000000u)},
        {QStringLiteral("ll"), QVariant(std::numeric_limits<qlonglong>::min())},
        {QStringLiteral("ull"), QVariant(std::numeric_limits<qulonglong>::max())},
        {QStringLiteral("d"), QVariant(-2.5)},
        {QStringLiteral("Font/Font"), QVariant(QStringLiteral("Arial,10,-1,5,50,0,0,0,0,0 \u00e4\u20ac"))},
        {QStringLiteral("empty"), QVariant(QString(""))},
        {QStringLiteral("null text"), QVariant(QString())},
        {QString(), QVariant()},
    };
    const QByteArray bytes = SettingsStream::Write(pairs);
    // The stream's own writer writes the same bytes.
    QCOMPARE(bytes, Stream([&](QDataStream &out) {
                 for (const auto &pair : pairs)
                     out << pair.first << pair.second;
             }));
    SettingsStream::Pairs back;
    QVERIFY(SettingsStream::Read(bytes, &back));
    QCOMPARE(back, pairs);
    // QVariant's == can convert between types, so a value that came back as another number type
    // could still compare equal; the types are compared separately.
    for (int i = 0; i < pairs.size(); ++i)
        QCOMPARE(back[i].second.userType(), pairs[i].second.userType());
    // Empty input is a success with no pairs, and it must clear the ten pairs left in back.
    QVERIFY(SettingsStream::Read(QByteArray(), &back));
    QVERIFY(back.isEmpty());
}

void TestSettingsStream::otherValuesAreLeftOutWhenWritten()
{
    const QByteArray bytes = SettingsStream::Write({{QStringLiteral("list"), QVariant(QStringList{"a"})},
                                                    {QStringLiteral("kept"), QVariant(1)},
                                                    {QStringLiteral("bytes"), QVariant(QByteArray("b"))}});
    SettingsStream::Pairs back;
    QVERIFY(SettingsStream::Read(bytes, &back));
    QCOMPARE(back, (SettingsStream::Pairs{{QStringLiteral("kept"), QVariant(1)}}));
}

void TestSettingsStream::damagedStreamsReadNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = SettingsStream::Write({{QStringLiteral("a"), QVariant(QStringLiteral("text"))}});
    // The row holds the type, the null flag and the count, but none of the texts counted.
    QTest::newRow("list of 2^31 - 1 texts") << Stream([](QDataStream &out) {
        out << QStringLiteral("k") << quint32(QMetaType::QStringList) << qint8(0) << quint32(0x7fffffff);
    });
    QTest::newRow("list, whole") << Stream([](QDataStream &out) { out << QStringLiteral("k") << QVariant(QStringList{"a"}); });
    QTest::newRow("key longer than the bytes") << good + Stream([](QDataStream &out) { out << quint32(0x7ffffffe); });
    // A text is stored as a byte count and UTF-16 units. All 3 announced bytes are present, so
    // only the odd length is wrong.
    QTest::newRow("text of an odd length") << Stream([](QDataStream &out) { out << quint32(3) << quint8(0) << quint16(65); });
    QTest::newRow("value cut short") << good.left(good.size() - 1);
    QTest::newRow("key without a value") << good + Stream([](QDataStream &out) { out << QStringLiteral("b"); });
    QTest::newRow("type of a user class") << Stream([](QDataStream &out) {
        out << QStringLiteral("k") << quint32(QMetaType::User) << qint8(0);
    });
}

void TestSettingsStream::damagedStreamsReadNothing()
{
    QFETCH(QByteArray, bytes);
    // The stale pair shows that a failed read empties the output.
    SettingsStream::Pairs pairs{{QStringLiteral("stale"), QVariant(1)}};
    QVERIFY(!SettingsStream::Read(bytes, &pairs));
    QVERIFY(pairs.isEmpty());
}

QTEST_GUILESS_MAIN(TestSettingsStream)
#include "tst_SettingsStream.moc"
