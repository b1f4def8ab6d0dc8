/*
 * Encrypts and decrypts a stored password with AES-256-GCM through OpenSSL, under a 32-byte key
 * read from, or first created in, a key file in the data folder. ProtectSecret loads the key,
 * draws a fresh 12-byte nonce and returns the prefix followed by base64 of the nonce, the
 * ciphertext and the 16-byte tag. RevealSecret splits that same layout and relies on the GCM tag
 * check to refuse a text that was altered or sealed under another key. A text without the prefix
 * passes through unchanged, and every failure raises AppError as a Database error.
 */
#include "store/SecretBox.h"

#include "base/AppError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const QString Prefix = QStringLiteral("enc:v1:");
constexpr int KeySize = 32;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;

[[noreturn]] void Fail(const QString& what) {
    throw AppError(ErrorNumber::Database, QStringLiteral("Stored password: ") + what);
}

QByteArray RandomBytes(int count) {
    QByteArray bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        Fail(QStringLiteral("no random source"));
    return bytes;
}

// The first call in a fresh data folder creates the key, and later calls read it back. A key file
// of any size other than 32 bytes raises an error and is not replaced, because a new key would
// leave every text already protected unreadable.
QByteArray LoadOrCreateKey(const QString& dataDir) {
    const QString path = QDir(dataDir).filePath(QStringLiteral("telvora.key"));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray key = file.readAll();
        if (key.size() == KeySize)
            return key;
        Fail(QStringLiteral("the key file is damaged"));
    }
    const QByteArray key = RandomBytes(KeySize);
    // QSaveFile writes to a temporary file and renames it only on commit, so a failed write leaves
    // no partial key file behind. The permissions are set before the key bytes are written.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("cannot write the key file"));
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    out.write(key);
    if (!out.commit())
        Fail(QStringLiteral("cannot write the key file"));
    return key;
}

// Frees the OpenSSL context on every way out, including when Fail throws. The callers check for a
// null ctx, which a failed allocation leaves.
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

unsigned char* Bytes(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}
const unsigned char* Bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

} // namespace

QString ProtectSecret(const QString& plain, const QString& dataDir) {
    const QByteArray key = LoadOrCreateKey(dataDir);
    const QByteArray nonce = RandomBytes(NonceSize);
    const QByteArray input = plain.toUtf8();
    // GCM adds no padding: the ciphertext is exactly as long as the input, so the Final call adds
    // no bytes.
    QByteArray output(input.size(), '\0');
    QByteArray tag(TagSize, '\0');
    CipherContext c;
    int written = 0;
    int extra = 0;
    if (!c.ctx ||
        EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(c.ctx, Bytes(output), &written, Bytes(input),
                          static_cast<int>(input.size())) != 1 ||
        EVP_EncryptFinal_ex(c.ctx, Bytes(output) + written, &extra) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, TagSize, tag.data()) != 1)
        Fail(QStringLiteral("cannot encrypt"));
    // For a 5-byte password the blob is 12 + 5 + 16 = 33 bytes, which base64 turns into 44
    // characters after the prefix.
    return Prefix + QString::fromLatin1((nonce + output + tag).toBase64());
}

bool IsProtectedSecret(const QString& stored) {
    return stored.startsWith(Prefix);
}

QString RevealSecret(const QString& stored, const QString& dataDir) {
    if (!IsProtectedSecret(stored))
        return stored;
    const QByteArray blob = QByteArray::fromBase64(stored.mid(Prefix.size()).toLatin1());
    // A blob shorter than 28 bytes cannot hold both a nonce and a tag. A blob of exactly 28 bytes
    // has an empty body and decrypts to an empty password.
    if (blob.size() < NonceSize + TagSize)
        Fail(QStringLiteral("damaged"));
    const QByteArray key = LoadOrCreateKey(dataDir);
    const QByteArray nonce = blob.left(NonceSize);
    const QByteArray body = blob.mid(NonceSize, blob.size() - NonceSize - TagSize);
    QByteArray tag = blob.right(TagSize);
    QByteArray output(body.size(), '\0');
    CipherContext c;
    int written = 0;
    int extra = 0;
    // The expected tag must be set before the Final call. Final fails when the computed tag
    // differs, which happens when the text was changed or the key is not the one that sealed it.
    if (!c.ctx ||
        EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(c.ctx, Bytes(output), &written, Bytes(body),
                          static_cast<int>(body.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(c.ctx, Bytes(output) + written, &extra) != 1)
        Fail(QStringLiteral("cannot be read with this data folder's key"));
    return QString::fromUtf8(output);
}
