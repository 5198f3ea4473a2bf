/*
 * Turns a value into a pixel offset from the range, width and height that Update stored, so Update
 * comes first; until then Scale returns 0. Both branches clamp the value, then compute height
 * times distance over range, rounded down.
 */
#include "viewer/views/drawing/AnalogScale.h"

#include <gmp.h>

AnalogScale::AnalogScale() = default;
AnalogScale::~AnalogScale() = default;

void AnalogScale::Update(quint32 widthInBits, int height, quint64 minimum, quint64 maximum)
{
    m_widthInBits = widthInBits;
    // Rounds up to whole bytes: 12 bits take (12 + 7) / 8 = 2.
    m_widthInBytes = (widthInBits + 7) / 8;
    m_height = height < 0 ? 0 : height;
    m_minimum = minimum;
    m_maximum = maximum;
}

int AnalogScale::Scale(const uchar *bytes) const
{
    // An empty or inverted range has no height to spread values over.
    if (m_maximum <= m_minimum || m_height == 0)
        return 0;
    const quint64 range = m_maximum - m_minimum;
    if (m_widthInBits <= 64) {
        quint64 v = 0;
        // At most eight bytes, which keeps the shift below 64.
        const quint32 n = m_widthInBytes < 8 ? m_widthInBytes : 8;
        for (quint32 i = 0; i < n; ++i)
            v |= static_cast<quint64>(bytes[i]) << (8 * i);
        // Clamping comes before the subtraction, which would wrap for a value under the minimum.
        // With height 100 and range 50 to 250, the value 100 gives d = 50 and 100 * 50 / 200 = 25.
        const quint64 d = v < m_minimum ? 0 : (v > m_maximum ? m_maximum : v) - m_minimum;
        return static_cast<int>(static_cast<double>(m_height) * static_cast<double>(d) / static_cast<double>(range));
    }
    mpz_t v, lo, hi, r;
    mpz_inits(v, lo, hi, r, nullptr);
    // Order -1 with one-byte words reads the least significant byte first; the limits below are
    // single words in native byte order.
    mpz_import(v, m_widthInBytes, -1, 1, 0, 0, bytes);
    mpz_import(lo, 1, -1, sizeof(quint64), 0, 0, &m_minimum);
    mpz_import(hi, 1, -1, sizeof(quint64), 0, 0, &m_maximum);
    if (mpz_cmp(v, lo) < 0)
        mpz_set(v, lo);
    if (mpz_cmp(v, hi) > 0)
        mpz_set(v, hi);
    mpz_sub(v, v, lo);
    // Multiplied before dividing, as the integer quotient alone would be 0 for every value below
    // the maximum.
    mpz_mul_ui(v, v, static_cast<unsigned long>(m_height));
    mpz_sub(r, hi, lo);
    mpz_tdiv_q(v, v, r);
    // Fits an int, since the clamped value cannot exceed m_height.
    const int result = static_cast<int>(mpz_get_ui(v));
    mpz_clears(v, lo, hi, r, nullptr);
    return result;
}
