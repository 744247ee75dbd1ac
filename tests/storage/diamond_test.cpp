/*
 * Tests the storage cipher pieces in the order they build on each other: the CRC-32 helpers, the
 * armour text encoding, TDiamond's bit permutation and key-derived substitution boxes,
 * single-block encryption, the CFB stream mode behind EncryptStream and DecryptStream, and the
 * string mode that prefixes a checksum header. SetKey builds the boxes that EncryptBlock and
 * DecryptBlock then use; CFBEncrypt and CFBDecrypt keep feedback state between calls, while
 * EncryptAnsiString reads a tick source that tests fix with SetTickSource so outputs repeat.
 * Random inputs come from a seeded generator, so every run sees the same bytes.
 */
#include "storage/diamond.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QVariant>

#include <gtest/gtest.h>

#include <bit>
#include <set>

using zk::storage::TCipherBlock;
using zk::storage::TDiamond;

namespace {

// The same seed always yields the same bytes, so failures reproduce and two calls with equal seeds
// compare equal.
QByteArray randomBytes(qsizetype n, quint32 seed) {
    QRandomGenerator gen(seed);
    QByteArray b(n, '\0');
    for (auto& c : b)
        c = static_cast<char>(gen.bounded(256));
    return b;
}

// Reads 16 bytes starting at pos; the array must hold at least pos + 16 bytes.
TCipherBlock toBlock(const QByteArray& a, qsizetype pos = 0) {
    TCipherBlock b{};
    for (int i = 0; i < 16; ++i)
        b[i] = static_cast<quint8>(a.at(pos + i));
    return b;
}

QByteArray fromBlock(const TCipherBlock& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), 16);
}

// Bit-at-a-time CRC step, written independently of the table-driven one.
quint32 bitwiseCrcStep(quint32 crc, quint8 byte) {
    // Reflected CRC-32 step: the byte is folded into the low bits, then each of eight right shifts
    // XORs in the polynomial when the bit shifted out was 1; there is no table and no initial or
    // final inversion.
    crc ^= byte;
    for (int k = 0; k < 8; ++k)
        crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0u);
    return crc;
}

} // namespace

TEST(Crc32, PublishedValues) {
    EXPECT_EQ(zk::storage::crc32("123456789"), 0xCBF43926u);
    // An empty input gives 0 because the start value 0xFFFFFFFF is inverted at the end with
    // nothing in between, so crc32 applies both the initial value and the final inversion.
    EXPECT_EQ(zk::storage::crc32(""), 0u);
    // Without the final inversion, as the cipher uses it.
    EXPECT_EQ(zk::storage::crc32Update(0xFFFFFFFFu, "123456789"), ~0xCBF43926u);
    // Well-known entries of the standard table: table[n] is one step from 0 with byte n.
    EXPECT_EQ(zk::storage::crc32Step(0, 0x01), 0x77073096u);
    EXPECT_EQ(zk::storage::crc32Step(0, 0xFF), 0x2D02EF8Du);
    // Comparing all 256 byte values from a nonzero starting CRC checks every table entry and the
    // shift-and-XOR that combines it with the running value.
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(zk::storage::crc32Step(0x12345678u, quint8(b)), bitwiseCrcStep(0x12345678u, quint8(b)));
}

TEST(DiamondArmour, AlphabetHasTheStatedForm) {
    const QByteArray a(zk::storage::kArmourAlphabet);
    ASSERT_EQ(a.size(), 64);
    std::set<char> distinct(a.begin(), a.end());
    EXPECT_EQ(distinct.size(), 64u);
    int digits = 0, upper = 0, lower = 0, punct = 0;
    for (char c : a) {
        ASSERT_TRUE(c > ' ' && c < 127) << c;
        digits += (c >= '0' && c <= '9');
        upper += (c >= 'A' && c <= 'Z');
        lower += (c >= 'a' && c <= 'z');
        punct += !std::isalnum(static_cast<unsigned char>(c));
    }
    // The counts add up to 64: 8 digits are the ten less '0' and '1', 24 capitals the 26 less 'O'
    // and 'I', 25 small letters the 26 less 'l', and 7 other printable signs, none of them '.',
    // which is kept for the end mark.
    EXPECT_EQ(digits, 8);
    EXPECT_EQ(upper, 24);
    EXPECT_EQ(lower, 25);
    EXPECT_EQ(punct, 7);
    for (char confusable : {'.', '0', 'O', '1', 'I', 'l'})
        EXPECT_FALSE(a.contains(confusable)) << confusable;
}

TEST(DiamondArmour, EncodeLengthsAndTheEndMark) {
    EXPECT_EQ(TDiamond::Base64Encode(""), ".");
    for (int n = 0; n <= 13; ++n) {
        const QByteArray enc = TDiamond::Base64Encode(randomBytes(n, 7 + n));
        // Each full group of three bytes becomes four characters, a partial group of r bytes
        // becomes r + 1, and one '.' follows; e.g. n = 4 gives 4 + 2 + 1 = 7, and n = 3 gives 4 +
        // 1 = 5.
        const int expected = n % 3 == 0 ? 4 * (n / 3) + 1 : 4 * (n / 3) + n % 3 + 2;
        EXPECT_EQ(enc.size(), expected) << n;
        EXPECT_EQ(enc.count('.'), 1) << n;
        EXPECT_TRUE(enc.endsWith('.')) << n;
    }
    EXPECT_EQ(TDiamond::Base64Encode("x").size(), 3);
    EXPECT_EQ(TDiamond::Base64Encode("xyz").size(), 5);
}

TEST(DiamondArmour, EncodesByTheTopBitsScheme) {
    // h = (3 << 4) | (0 << 2) | 1 = 49 -> 's'; then 0xFF&63 -> '=', 0 -> '2', 0x41&63 = 1 -> '3'.
    EXPECT_EQ(TDiamond::Base64Encode(QByteArray("\xFF\x00\x41", 3)), "s=23.");
    // One byte 0xC1: h = 3 << 4 = 48 -> 'r', 0xC1&63 = 1 -> '3'.
    EXPECT_EQ(TDiamond::Base64Encode(QByteArray("\xC1", 1)), "r3.");
    // Decoding returns the three bytes, so the top bits held in the header character are put back
    // onto the six low bits of each following character.
    EXPECT_EQ(TDiamond::Base64Decode("s=23."), QByteArray("\xFF\x00\x41", 3));
}

TEST(DiamondArmour, RoundTripAndDecodeStopsAtTheDot) {
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    // Lengths 0 to 5 cover every remainder of n mod 3, and 255 and 256 cover every byte value with
    // both a full and a partial final group.
    for (int n : {0, 1, 2, 3, 4, 5, 255, 256}) {
        const QByteArray plain = all.left(n);
        const QByteArray enc = TDiamond::Base64Encode(plain);
        EXPECT_EQ(TDiamond::Base64Decode(enc), plain) << n;
        EXPECT_EQ(TDiamond::Base64Decode(enc + "s=23.abc"), plain) << n;
        // Without the end mark it decodes to the end of the text.
        EXPECT_EQ(TDiamond::Base64Decode(enc.chopped(1)), plain) << n;
    }
    // A leading '.' ends decoding at once, so everything after it is ignored.
    EXPECT_EQ(TDiamond::Base64Decode(".s=23"), QByteArray());
}

TEST(DiamondBlock, PermutationMovesEachBitAsDescribed) {
    // Output byte i takes bit b from input byte (i + b) mod 16: the bits of byte 0 land in
    // byte 0 (bit 0), byte 15 (bit 1), byte 14 (bit 2) ... byte 9 (bit 7).
    TCipherBlock x{};
    x[0] = 0xFF;
    const TCipherBlock expected{0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02};
    EXPECT_EQ(TDiamond::Permute(x), expected);
    EXPECT_EQ(TDiamond::InversePermute(expected), x);
    // Seeded random blocks check that InversePermute undoes Permute for arbitrary bit patterns,
    // not only the single-byte case above.
    for (quint32 seed = 1; seed < 50; ++seed) {
        const TCipherBlock r = toBlock(randomBytes(16, seed));
        ASSERT_EQ(TDiamond::InversePermute(TDiamond::Permute(r)), r);
    }
}

TEST(DiamondKey, BoxesArePermutationsWithInverses) {
    TDiamond d;
    d.SetKey("Zorv key");
    // There are 10 rounds of 16 boxes; a box is a bijection on 0..255 when all 256 outputs are
    // distinct, and the inverse table must map each output back to its input.
    for (int r = 0; r < 10; ++r)
        for (int p = 0; p < 16; ++p) {
            std::set<int> seen;
            for (int v = 0; v < 256; ++v) {
                seen.insert(d.sBoxes()[r][p][v]);
                ASSERT_EQ(d.inverseSBoxes()[r][p][d.sBoxes()[r][p][v]], v);
            }
            ASSERT_EQ(seen.size(), 256u);
        }
    // Boxes differ from each other (they depend on the previous box and the running CRC).
    EXPECT_NE(d.sBoxes()[0][0], d.sBoxes()[0][1]);
    EXPECT_NE(d.sBoxes()[0][0], d.sBoxes()[9][15]);
}

TEST(DiamondKey, FirstBoxFollowsTheKeyedDraw) {
    // Rebuild box (0,0) for a 3-byte key the long way: no previous box yet, so key bytes go
    // straight into the CRC, and after the key's end come its length's two bytes.
    const QByteArray key("abc");
    quint32 acc = 0xFFFFFFFFu;
    int idx = 0;
    // draw(m) returns a value in 0..m: it widens mask to the smallest 2^k - 1 not below m, feeds
    // the next key byte to the CRC and keeps acc & mask, retrying while that exceeds m; e.g. m =
    // 200 gives mask 255 and rejects 201..255. acc and idx carry over from one draw to the next.
    auto draw = [&](int m) {
        if (m == 0)
            return 0;
        int mask = 1;
        while (mask < m)
            mask = mask * 2 + 1;
        for (int tries = 1;; ++tries) {
            acc = bitwiseCrcStep(acc, quint8(key[idx]));
            // Each time the key wraps, its length 3 is fed as two bytes, low byte first.
            if (++idx == key.size()) {
                idx = 0;
                acc = bitwiseCrcStep(bitwiseCrcStep(acc, 3), 0);
            }
            int v = int(acc) & mask;
            // After 97 rejected tries an overlarge v is reduced by m; since mask is below 2m, this
            // lands in 1..m-1 and ends the loop.
            if (tries > 97 && v > m)
                v -= m;
            if (v <= m)
                return v;
        }
    };
    std::array<int, 256> box{};
    std::vector<int> freeSlots(256);
    for (int i = 0; i < 256; ++i)
        freeSlots[i] = i;
    // Values are placed from 255 down to 0: value n goes into the k-th still free slot, where
    // draw(n) picks k among the n + 1 free slots; draw(0) takes no key bytes for the last slot.
    for (int n = 255; n >= 0; --n) {
        const int k = draw(n);
        box[freeSlots[k]] = n;
        freeSlots.erase(freeSlots.begin() + k);
    }
    TDiamond d;
    d.SetKey(key);
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(d.sBoxes()[0][0][v], box[v]) << v;
}

TEST(DiamondKey, EmptyKeyUsesTheDefaultKeyProperty) {
    TDiamond d;
    // An empty key passed to SetKey is replaced by the DefaultKey property, which starts out as
    // the one-byte kStandardDefaultKey.
    EXPECT_EQ(d.property("DefaultKey").toByteArray(), TDiamond::kStandardDefaultKey);
    EXPECT_EQ(TDiamond::kStandardDefaultKey.size(), 1);
    d.SetKey("");
    EXPECT_EQ(d.Key(), TDiamond::kStandardDefaultKey);
    const TCipherBlock zero{};
    const TCipherBlock withEmpty = d.EncryptBlock(zero);
    // Setting the Key property directly must give the same boxes as the substituted empty key.
    d.setProperty("Key", TDiamond::kStandardDefaultKey);
    EXPECT_EQ(d.EncryptBlock(zero), withEmpty);

    // Changing DefaultKey changes what an empty key means for later SetKey calls.
    d.setProperty("DefaultKey", QByteArray("other"));
    d.SetKey(QByteArray());
    EXPECT_EQ(d.Key(), "other");
    EXPECT_NE(d.EncryptBlock(zero), withEmpty);
}

TEST(DiamondBlock, RoundTripAndKeySensitivity) {
    TDiamond a, b, c;
    a.SetKey("klucz");
    b.SetKey("klucz");
    c.SetKey("klucZ");
    int totalFlips = 0, samples = 0;
    for (quint32 seed = 1; seed <= 64; ++seed) {
        const TCipherBlock p = toBlock(randomBytes(16, seed));
        const TCipherBlock e = a.EncryptBlock(p);
        ASSERT_EQ(a.DecryptBlock(e), p);
        ASSERT_EQ(b.EncryptBlock(p), e);
        ASSERT_NE(c.EncryptBlock(p), e);
        ASSERT_NE(e, p);
        TCipherBlock p2 = p;
        // One bit is flipped, at byte seed % 16 and bit seed % 8, so the 64 samples touch varied
        // positions.
        p2[seed % 16] ^= quint8(1u << (seed % 8));
        const TCipherBlock e2 = a.EncryptBlock(p2);
        for (int i = 0; i < 16; ++i)
            totalFlips += std::popcount(quint8(e[i] ^ e2[i]));
        ++samples;
    }
    // One changed input bit changes about half of the 128 output bits.
    const double mean = double(totalFlips) / samples;
    // The bounds leave about ten bits either side of the ideal 64 for the mean over 64 samples.
    EXPECT_GT(mean, 54.0);
    EXPECT_LT(mean, 74.0);
}

TEST(DiamondStream, RoundTripKeepsLengthAndIsDeterministic) {
    for (int n : {0, 1, 15, 16, 17, 31, 32, 33, 1000}) {
        const QByteArray plain = randomBytes(n, 100 + n);
        QByteArray data = plain;
        QBuffer buf(&data);
        ASSERT_TRUE(buf.open(QIODevice::ReadWrite));
        // EncryptStream rewrites the buffer in place and keeps its length; there is no random
        // start value, so the same text and key give the same bytes.
        ASSERT_TRUE(zk::storage::EncryptStream(buf, "haslo"));
        const QByteArray once = data;
        EXPECT_EQ(once.size(), plain.size());
        if (n > 0) {
            EXPECT_NE(once, plain);
        }

        QByteArray again = plain;
        QBuffer buf2(&again);
        ASSERT_TRUE(buf2.open(QIODevice::ReadWrite));
        ASSERT_TRUE(zk::storage::EncryptStream(buf2, "haslo"));
        EXPECT_EQ(again, once) << n;

        // Decrypting through the same buffer that was just encrypted must restore the plain text.
        ASSERT_TRUE(zk::storage::DecryptStream(buf, "haslo"));
        EXPECT_EQ(data, plain) << n;

        QByteArray wrong = once;
        QBuffer buf3(&wrong);
        ASSERT_TRUE(buf3.open(QIODevice::ReadWrite));
        // A wrong key goes undetected in stream mode: DecryptStream still succeeds and only the
        // content differs.
        ASSERT_TRUE(zk::storage::DecryptStream(buf3, "hasla"));
        EXPECT_EQ(wrong.size(), plain.size());
        if (n > 0) {
            EXPECT_NE(wrong, plain) << n;
        }
    }
}

TEST(DiamondStream, SeventeenthByteUsesEncryptionOfFirstSixteenPlainBytes) {
    const QByteArray plain = randomBytes(17, 17);
    TDiamond d;
    d.SetKey("k");
    // The first block's keystream is the encryption of an all-zero block; the next block's
    // keystream is the encryption of the first sixteen plain bytes.
    const TCipherBlock first = d.EncryptBlock(TCipherBlock{});
    const TCipherBlock second = d.EncryptBlock(toBlock(plain));
    QByteArray data = plain;
    d.CFBEncrypt(int(data.size()), data);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(quint8(data[i]), quint8(plain[i]) ^ first[i]) << i;
    EXPECT_EQ(quint8(data[16]), quint8(plain[16]) ^ second[0]);
}

TEST(DiamondStream, StateCarriesOverCallsAndSizeIsBounded) {
    const QByteArray plain = randomBytes(70, 3);
    TDiamond whole;
    whole.SetKey("abc");
    QByteArray expected = plain;
    whole.CFBEncrypt(int(expected.size()), expected);

    TDiamond parts;
    parts.SetKey("abc");
    QByteArray out;
    qsizetype pos = 0;
    // The chunk lengths add up to 70 and split the text across block boundaries, one chunk being
    // empty, so CFBEncrypt must carry the position within the block and the feedback block from
    // one call to the next.
    for (int len : {1, 5, 0, 11, 16, 3, 20, 14}) {
        QByteArray chunk = plain.mid(pos, len);
        parts.CFBEncrypt(-3, chunk);   // nothing when the size is not positive
        parts.CFBEncrypt(1000, chunk); // never past the buffer
        out += chunk;
        pos += len;
    }
    EXPECT_EQ(out, expected);

    TDiamond dec;
    dec.SetKey("abc");
    QByteArray back = expected;
    // Only the first 40 bytes are converted; bytes 40..69 stay as cipher text.
    dec.CFBDecrypt(40, back);
    EXPECT_EQ(back.left(40), plain.left(40));
    EXPECT_EQ(back.mid(40), expected.mid(40));
}

TEST(DiamondStream, EmptyStreamIsLeftAlone) {
    QByteArray data;
    QBuffer buf(&data);
    ASSERT_TRUE(buf.open(QIODevice::ReadWrite));
    EXPECT_TRUE(zk::storage::EncryptStream(buf, "x"));
    EXPECT_TRUE(data.isEmpty());
}

TEST(DiamondString, EmptyStringGivesHeaderAndOnePaddingBlock) {
    TDiamond d;
    d.SetKey("tajne");
    // A fixed tick makes the header, and so the whole output, predictable.
    d.SetTickSource([] { return 0x01020304u; });
    const QByteArray enc = d.EncryptAnsiString("");
    ASSERT_EQ(enc.size(), 32);
    EXPECT_EQ(d.DecryptAnsiString(enc), QByteArray());

    // The header: CRC without inversion and byte sum of the padded text, the tick count, zeros.
    const QByteArray padded(16, '\x10');
    const TCipherBlock h = d.DecryptBlock(toBlock(enc));
    const quint32 crc = ~zk::storage::crc32(padded);
    const TCipherBlock expected{quint8(crc),
                                quint8(crc >> 8),
                                quint8(crc >> 16),
                                quint8(crc >> 24),
                                0x00,
                                0x01,
                                0,
                                0,
                                0x04,
                                0x03,
                                0x02,
                                0x01,
                                0,
                                0,
                                0,
                                0};
    EXPECT_EQ(h, expected);
    // The padding block is chained with the encryption of the header block.
    TCipherBlock q = toBlock(padded);
    // Each text block is XORed with the encryption of the previous cipher block, here the
    // header's, before it is encrypted.
    const TCipherBlock b = d.EncryptBlock(toBlock(enc));
    for (int i = 0; i < 16; ++i)
        q[i] ^= b[i];
    EXPECT_EQ(fromBlock(d.EncryptBlock(q)), enc.mid(16));
}

TEST(DiamondString, RoundTripLengthsAndTickCount) {
    TDiamond d;
    d.SetKey("tajne");
    quint32 tick = 1000;
    d.SetTickSource([&tick] { return tick; });
    for (int n = 0; n <= 40; ++n) {
        const QByteArray plain = randomBytes(n, 500 + n);
        const QByteArray enc = d.EncryptAnsiString(plain);
        // Padding always adds one to sixteen bytes, so n = 15 gives 16 + 16 = 32 and n = 16 gives
        // 16 + 32 = 48.
        EXPECT_EQ(enc.size(), 16 + (n / 16 + 1) * 16) << n;
        EXPECT_EQ(d.DecryptAnsiString(enc), plain) << n;
        EXPECT_EQ(d.EncryptAnsiString(plain), enc) << "same tick, same text";
        ++tick;
        const QByteArray later = d.EncryptAnsiString(plain);
        // A new tick must change the header block, yet the text still decrypts, so the tick need
        // not be known in advance to decrypt.
        EXPECT_NE(later.left(16), enc.left(16));
        EXPECT_EQ(d.DecryptAnsiString(later), plain);
    }
    // The string mode leaves the stream state untouched.
    TDiamond fresh;
    fresh.SetKey("tajne");
    QByteArray a("abcdefghijklmnopq"), b = a;
    d.CFBEncrypt(int(a.size()), a);
    fresh.CFBEncrypt(int(b.size()), b);
    EXPECT_EQ(a, b);
}

TEST(DiamondString, MalformedAndWrongKeyInputs) {
    TDiamond d;
    d.SetKey("tajne");
    const QByteArray plain("Zorv i ZorvKonf");
    const QByteArray enc = d.EncryptAnsiString(plain);
    ASSERT_EQ(enc.size(), 32);
    for (int len : {0, 1, 15, 16, 17, 31, 33, 40, 47})
        EXPECT_EQ(d.DecryptAnsiString(randomBytes(len, len)), QByteArray()) << len;
    EXPECT_EQ(d.DecryptAnsiString(enc + "x"), QByteArray());
    EXPECT_EQ(d.DecryptAnsiString(enc.chopped(1)), QByteArray());

    TDiamond other;
    other.SetKey("tajnE");
    EXPECT_NE(other.DecryptAnsiString(enc), plain);

    // A last block whose padding byte is 0 (or above 16) gives the empty string.
    for (quint8 badPad : {quint8(0), quint8(17), quint8(0xFF)}) {
        TCipherBlock q{};
        q.fill('a');
        q[15] = badPad;
        const TCipherBlock header{};
        // The forged text copies the cipher's own chaining: the body is q XORed with the
        // encryption of the header's cipher block, so decryption recovers q with the chosen last
        // byte.
        QByteArray forged = fromBlock(d.EncryptBlock(header));
        const TCipherBlock chain = d.EncryptBlock(d.EncryptBlock(header));
        for (int i = 0; i < 16; ++i)
            q[i] ^= chain[i];
        forged += fromBlock(d.EncryptBlock(q));
        EXPECT_EQ(d.DecryptAnsiString(forged), QByteArray()) << int(badPad);
    }
}

TEST(DiamondKey, BurnClearsEverything) {
    TDiamond d;
    const QByteArray callersKey("sekret");
    d.SetKey(callersKey);
    d.Burn();
    EXPECT_EQ(callersKey, "sekret"); // only the cipher's own copy is overwritten
    EXPECT_TRUE(d.Key().isEmpty());
    // Burn must zero every entry of both box tables, not only the key.
    for (int r = 0; r < 10; ++r)
        for (int p = 0; p < 16; ++p)
            for (int v = 0; v < 256; ++v)
                ASSERT_EQ(d.sBoxes()[r][p][v] | d.inverseSBoxes()[r][p][v], 0);
    // Keying again after Burn must match a fresh object, so Burn leaves nothing that affects the
    // next SetKey.
    d.SetKey("sekret");
    TDiamond ref;
    ref.SetKey("sekret");
    EXPECT_EQ(d.EncryptBlock(TCipherBlock{}), ref.EncryptBlock(TCipherBlock{}));
}
