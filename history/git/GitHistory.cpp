#include "history/git/GitHistory.h"

#include "history/HistoryTexts.h"
#include "text/Message.h"

#include "base/FileWrite.h"
#include "base/Xml.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

#include <git2.h>
#include <git2/sys/commit.h>
#include <git2/sys/repository.h>
#include <git2/sys/odb_backend.h>

namespace {

const char kConfigurationsRef[] = "refs/heads/configurations";
const char kDeploymentsRef[] = "refs/heads/deployments";
const char kDeploymentsFile[] = "deployments.jsonl";
// What a configuration without files makes: it then has no folder in the tree.
const char kEmptyTree[] = "4b825dc642cb6eb9a060e54bf8d69288fbee4904";
constexpr int kRevDigits = 12;
// Another process moving the branch between our read and our update: read again and retry.
constexpr int kRetries = 200;

template<typename T, void (*Free)(T *)>
struct Git
{
    T *p = nullptr;
    Git() = default;
    Git(const Git &) = delete;
    ~Git() { Free(p); }
    T **out() { return &p; }
    operator T *() const { return p; }
};
using Commit = Git<git_commit, git_commit_free>;
using Tree = Git<git_tree, git_tree_free>;
using TreeBuilder = Git<git_treebuilder, git_treebuilder_free>;
using Blob = Git<git_blob, git_blob_free>;
using Signature = Git<git_signature, git_signature_free>;
using Reference = Git<git_reference, git_reference_free>;
using RevWalk = Git<git_revwalk, git_revwalk_free>;
using TreeEntry = Git<git_tree_entry, git_tree_entry_free>;
using PackBuilder = Git<git_packbuilder, git_packbuilder_free>;
using Odb = Git<git_odb, git_odb_free>;

QString gitError(int code)
{
    const git_error *e = git_error_last();
    return e && e->message ? QString::fromUtf8(e->message) : QStringLiteral("libgit2 error %1").arg(code);
}

template<typename T = void>
Result<T> failed(int code)
{
    return Result<T>::failure(gitError(code));
}

QString revOf(const git_oid *id)
{
    char hex[GIT_OID_HEXSZ + 1];
    git_oid_tostr(hex, sizeof hex, id);
    return QString::fromLatin1(hex, kRevDigits);
}

// The tip of ref; nullopt for a branch with no commit yet.
Result<std::optional<git_oid>> tipOf(git_repository *repo, const char *ref)
{
    git_oid id;
    const int rc = git_reference_name_to_id(&id, repo, ref);
    if (rc == GIT_ENOTFOUND)
        return Result<std::optional<git_oid>>::success(std::nullopt);
    if (rc < 0)
        return failed<std::optional<git_oid>>(rc);
    return Result<std::optional<git_oid>>::success(id);
}

// Moves ref from tip to id unless another process moved it first (then false).
Result<bool> moveRef(git_repository *repo, const char *ref, const std::optional<git_oid> &tip,
                     const git_oid &id)
{
    Reference moved;
    const int rc = tip ? git_reference_create_matching(moved.out(), repo, ref, &id, 1, &*tip, nullptr)
                       : git_reference_create(moved.out(), repo, ref, &id, 0, nullptr);
    if (rc == GIT_EMODIFIED || rc == GIT_EEXISTS || rc == GIT_ELOCKED)
        return Result<bool>::success(false);
    if (rc < 0)
        return failed<bool>(rc);
    return Result<bool>::success(true);
}

Result<git_oid> writeTree(git_treebuilder *builder)
{
    git_oid id;
    if (const int rc = git_treebuilder_write(&id, builder); rc < 0)
        return failed<git_oid>(rc);
    return Result<git_oid>::success(id);
}

// The root tree of the commit id, into tree.
Result<> readTree(git_repository *repo, const git_oid &id, Tree &tree)
{
    Commit commit;
    if (const int rc = git_commit_lookup(commit.out(), repo, &id); rc < 0)
        return failed(rc);
    if (const int rc = git_commit_tree(tree.out(), commit); rc < 0)
        return failed(rc);
    return Result<>::success();
}

// The subtree id of name in the commit id, or nullopt when it holds none.
Result<std::optional<git_oid>> folderOf(git_repository *repo, const git_oid &commitId, const QString &name)
{
    using R = Result<std::optional<git_oid>>;
    Tree tree;
    if (const Result<> read = readTree(repo, commitId, tree); !read.ok)
        return R::failure(read.error);
    const git_tree_entry *entry = git_tree_entry_byname(tree, name.toUtf8().constData());
    if (!entry)
        return R::success(std::nullopt);
    return R::success(*git_tree_entry_id(entry));
}

// The blob id of path's bytes, from hashed when they are the bytes it last hashed there; written
// into odb unless it is known to be there.
Result<git_oid> blobOf(git_odb *odb, const QString &path, const QByteArray &bytes, bool write,
                       HashedFiles &hashed)
{
    // Bounded: a workspace's files, three a configuration.
    constexpr qsizetype kMostKept = 96;
    auto known = hashed.find(path);
    git_oid id;
    if (known == hashed.end() || known->bytes != bytes) {
        if (known == hashed.end() && hashed.size() >= kMostKept)
            hashed.clear();
        git_odb_hash(&id, bytes.constData(), size_t(bytes.size()), GIT_OBJECT_BLOB);
        HashedFile now{bytes, {}, false};
        std::copy_n(id.id, GIT_OID_RAWSZ, now.id.begin());
        known = hashed.insert(path, now);
    } else {
        git_oid_fromraw(&id, known->id.data());
    }
    // Objects are never removed (packing keeps them), so one known there stays there.
    if (write && !known->stored) {
        if (const int rc = git_odb_write(&id, odb, bytes.constData(), size_t(bytes.size()), GIT_OBJECT_BLOB);
            rc < 0)
            return failed<git_oid>(rc);
        known->stored = true;
    }
    return Result<git_oid>::success(id);
}

// The tree of dir's files; written into the repository with write, else only its id.
Result<git_oid> folderTree(git_repository *repo, const QString &dir, bool write, HashedFiles &hashed)
{
    Odb odb;
    if (const int rc = git_repository_odb(odb.out(), repo); rc < 0)
        return failed<git_oid>(rc);
    QByteArray tree;
    // The names sort as Git sorts a tree's entries: IEC61850_…, ParGen…, TLS_….
    QStringList names = historyFileNames();
    std::sort(names.begin(), names.end());
    for (const QString &fileName : names) {
        const QString path = QDir(dir).filePath(fileName);
        if (!pathPresent(path))
            continue;
        const Result<QByteArray> bytes = readFileBounded(path, XmlDocument::MaxFileSize);
        if (!bytes.ok)
            return Result<git_oid>::failure(bytes.error);
        const Result<git_oid> blob = blobOf(odb, path, bytes.value, write, hashed);
        if (!blob.ok)
            return blob;
        tree += "100644 " + fileName.toUtf8() + '\0'
                + QByteArray(reinterpret_cast<const char *>(blob.value.id), GIT_OID_RAWSZ);
    }
    git_oid id;
    git_odb_hash(&id, tree.constData(), size_t(tree.size()), GIT_OBJECT_TREE);
    // git_odb_write looks for the object itself first.
    if (write)
        if (const int rc = git_odb_write(&id, odb, tree.constData(), size_t(tree.size()), GIT_OBJECT_TREE);
            rc < 0)
            return failed<git_oid>(rc);
    return Result<git_oid>::success(id);
}

bool isEmptyTree(const git_oid &id)
{
    git_oid empty;
    git_oid_fromstr(&empty, kEmptyTree);
    return git_oid_equal(&id, &empty);
}

// The root tree of tip with name's folder replaced by folder.
Result<git_oid> rootWith(git_repository *repo, const std::optional<git_oid> &tip, const QString &name,
                         const git_oid &folder)
{
    Tree root;
    if (tip)
        if (const Result<> read = readTree(repo, *tip, root); !read.ok)
            return Result<git_oid>::failure(read.error);
    TreeBuilder builder;
    if (const int rc = git_treebuilder_new(builder.out(), repo, root); rc < 0)
        return failed<git_oid>(rc);
    const QByteArray entry = name.toUtf8();
    if (isEmptyTree(folder))
        git_treebuilder_remove(builder, entry.constData());
    else if (const int rc =
                 git_treebuilder_insert(nullptr, builder, entry.constData(), &folder, GIT_FILEMODE_TREE);
             rc < 0)
        return failed<git_oid>(rc);
    return writeTree(builder);
}

// From the ids alone: the tree and the parent were just made or read, and looking them up again
// would read them back from disk.
Result<git_oid> commitTree(git_repository *repo, const git_oid &treeId, const std::optional<git_oid> &tip,
                           const QString &author, const QString &message)
{
    Signature who;
    QString plain = author;
    plain.remove(u'<').remove(u'>').replace(u'\n', u' ');
    const QByteArray name =
        (plain.trimmed().isEmpty() ? QStringLiteral("unknown") : plain.trimmed()).toUtf8();
    // Git wants an address; the user's name is all we know.
    if (const int rc = git_signature_now(who.out(), name.constData(), name.constData()); rc < 0)
        return failed<git_oid>(rc);
    const git_oid *parents[] = {tip ? &*tip : nullptr};
    git_oid id;
    if (const int rc =
            git_commit_create_from_ids(&id, repo, nullptr, who, who, nullptr, message.toUtf8().constData(),
                                       &treeId, tip ? 1 : 0, parents);
        rc < 0)
        return failed<git_oid>(rc);
    return Result<git_oid>::success(id);
}

HistoryCommit commitEntry(const git_commit *commit)
{
    HistoryCommit c;
    c.rev = revOf(git_commit_id(commit));
    const git_signature *author = git_commit_author(commit);
    c.author = QString::fromUtf8(author->name);
    c.time = QDateTime::fromSecsSinceEpoch(author->when.time).toUTC();
    c.message = QString::fromUtf8(git_commit_message(commit)).trimmed();
    c.reason = reasonOf(c.message);
    return c;
}

QByteArray trailerLine(const QString &name)
{
    return (u'\n' + historyConfigurationTrailer() + name).toUtf8();
}

// Whether the raw message names configuration name in its trailer; cheaper than parsing it.
bool namesConfiguration(const char *message, const QByteArray &trailerLine)
{
    const char *found = strstr(message, trailerLine.constData());
    return found && (found[trailerLine.size()] == '\n' || found[trailerLine.size()] == '\0');
}

// Loose objects in one of the 256 folders beyond which everything is packed: about 10,000 in
// all, a few thousand changes. Each is a file of its own, and reading 10,000 of them costs a
// history its time.
constexpr int kLooseBeforePacking = 40;

QString objectsDir(git_repository *repo)
{
    return QDir(QFile::decodeName(git_repository_path(repo))).filePath(QStringLiteral("objects"));
}

int missingFrom(const git_oid *id, void *packed)
{
    return git_odb_exists(static_cast<git_odb *>(packed), id) ? 0 : GIT_EUSER;
}

// Whether packed holds every object of the pack index: only then may that pack go, since
// another process may have packed what it was about to commit.
bool heldBy(git_odb *packed, const QString &index)
{
    git_odb_backend *backend = nullptr;
    Odb other;
    if (git_odb_backend_one_pack(&backend, QFile::encodeName(index).constData()) < 0)
        return false;
    if (git_odb_new(other.out()) < 0 || git_odb_add_backend(other, backend, 1) < 0) {
        backend->free(backend);
        return false;
    }
    return git_odb_foreach(other, missingFrom, packed) == 0;
}

// Removes the loose objects that pack holds, and the packs before it that it holds whole.
void pruneInto(git_repository *repo, const QString &packName)
{
    const QDir objects(objectsDir(repo));
    const QString index = objects.filePath(QStringLiteral("pack/pack-%1.idx").arg(packName));
    git_odb_backend *backend = nullptr;
    Odb packed;
    if (git_odb_backend_one_pack(&backend, QFile::encodeName(index).constData()) < 0)
        return;
    if (git_odb_new(packed.out()) < 0 || git_odb_add_backend(packed, backend, 1) < 0) {
        backend->free(backend);
        return;
    }
    for (const QString &fanOut :
         objects.entryList({QStringLiteral("??")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir folder(objects.filePath(fanOut));
        for (const QString &rest : folder.entryList(QDir::Files)) {
            git_oid id;
            if (git_oid_fromstrn(&id, (fanOut + rest).toLatin1().constData(), GIT_OID_HEXSZ) == 0
                && git_odb_exists(packed, &id))
                folder.remove(rest);
        }
    }
    QDir packs(objects.filePath(QStringLiteral("pack")));
    for (const QString &index : packs.entryList({QStringLiteral("pack-*.idx")}, QDir::Files))
        if (!index.contains(packName) && heldBy(packed, packs.filePath(index))) {
            // The index first: no reader then finds one without its pack.
            packs.remove(index);
            packs.remove(index.chopped(4) + QStringLiteral(".pack"));
        }
}

// Packs every object the two branches reach once the loose ones are many, as git's own gc does.
void packWhenMany(git_repository *repo, const git_oid &made)
{
    char hex[GIT_OID_HEXSZ + 1];
    git_oid_tostr(hex, sizeof hex, &made);
    const QDir fanOut(objectsDir(repo) + u'/' + QString::fromLatin1(hex, 2));
    if (fanOut.entryList(QDir::Files).size() < kLooseBeforePacking)
        return;
    // One process packs at a time: two removing each other's packs would leave neither.
    QLockFile lock(objectsDir(repo) + QStringLiteral("/pack/packing.lock"));
    if (!lock.tryLock(0))
        return;
    PackBuilder pack;
    RevWalk walk;
    if (git_packbuilder_new(pack.out(), repo) < 0 || git_revwalk_new(walk.out(), repo) < 0)
        return;
    for (const char *ref : {kConfigurationsRef, kDeploymentsRef})
        if (const auto tip = tipOf(repo, ref); tip.ok && tip.value)
            git_revwalk_push(walk, &*tip.value);
    if (git_packbuilder_insert_walk(pack, walk) < 0
        || git_packbuilder_write(pack, nullptr, 0, nullptr, nullptr) < 0)
        return;
    pruneInto(repo, QString::fromLatin1(git_packbuilder_name(pack)));
}

// Made whole in a hidden folder beside it and put in place by one rename, so that another
// process never opens half a repository; when one made it first, theirs is kept.
Result<> makeRepository(const QString &path)
{
    const QFileInfo at(path);
    QTemporaryDir fresh(at.dir().filePath(u'.' + at.fileName() + QStringLiteral("-XXXXXX")));
    // It holds the keys and passwords the files do: a folder for the owner only, which on
    // Windows passes its list on to everything libgit2 makes in it.
    const QString made = fresh.filePath(QStringLiteral("repository"));
    if (!fresh.isValid() || !makePrivateFolder(made).ok)
        return Result<>::failure(tx(HistoryText::CannotMake, {QDir::toNativeSeparators(path)}));
    git_repository *repo = nullptr;
    if (const int rc = git_repository_init(&repo, QFile::encodeName(made).constData(), 1); rc < 0)
        return failed(rc);
    git_repository_set_head(repo, kConfigurationsRef);
    git_repository_free(repo);
    // Git makes the folder of objects/ for each first two digits with its first object: in a
    // young repository those folders were a quarter of what writing a save's objects cost.
    const QDir objects(made + QStringLiteral("/objects"));
    for (int fanOut = 0; fanOut < 256; ++fanOut)
        objects.mkdir(QStringLiteral("%1").arg(fanOut, 2, 16, QLatin1Char('0')));
    if (!QDir().rename(made, path) && !QFileInfo::exists(path))
        return Result<>::failure(tx(HistoryText::CannotMake, {QDir::toNativeSeparators(path)}));
    return Result<>::success();
}

// Loose objects at zlib's fastest level: they stay loose only until the next packing, which
// deflates them anew, and the default level takes half as long again on a save's file. Read as
// before; should the odb not build, the repository keeps its own.
void writeLooseObjectsFast(git_repository *repo)
{
    const QByteArray dir = QFile::encodeName(objectsDir(repo));
    Odb odb;
    git_odb_backend *packed = nullptr;
    git_odb_backend *loose = nullptr;
    if (git_odb_new(odb.out()) < 0)
        return;
    // The priorities libgit2 gives them: packs are looked in first.
    if (git_odb_backend_pack(&packed, dir.constData()) < 0 || git_odb_add_backend(odb, packed, 2) < 0) {
        if (packed)
            packed->free(packed);
        return;
    }
    if (git_odb_backend_loose(&loose, dir.constData(), 1, 0, 0, 0) < 0
        || git_odb_add_backend(odb, loose, 1) < 0) {
        if (loose)
            loose->free(loose);
        return;
    }
    git_repository_set_odb(repo, odb);
}

} // namespace

GitHistoryRepository::GitHistoryRepository(git_repository *repo) : m_repo(repo)
{}

GitHistoryRepository::~GitHistoryRepository()
{
    git_repository_free(m_repo);
}

Result<std::shared_ptr<HistoryRepository>> GitHistoryRepository::open(const QString &path, bool create)
{
    using R = Result<std::shared_ptr<HistoryRepository>>;
    static const bool initialised = [] {
        git_libgit2_init();
        // Each object is checked as it is made from the ones just made, and zlib checks what
        // is read: hashing every object again would double what a save and a log cost.
        git_libgit2_opts(GIT_OPT_ENABLE_STRICT_OBJECT_CREATION, 0);
        git_libgit2_opts(GIT_OPT_ENABLE_STRICT_HASH_VERIFICATION, 0);
        return true;
    }();
    (void)initialised;
    const QByteArray native = QFile::encodeName(path);
    git_repository *repo = nullptr;
    const bool present = QFileInfo::exists(path);
    if (!present && !create)
        return R::success(nullptr);
    if (!present)
        if (const Result<> made = makeRepository(path); !made.ok)
            return R::failure(made.error);
    if (const int rc = git_repository_open_bare(&repo, native.constData()); rc < 0)
        return R::failure(gitError(rc));
    writeLooseObjectsFast(repo);
    for (const char *ref : {kConfigurationsRef, kDeploymentsRef})
        if (const auto tip = tipOf(repo, ref); !tip.ok) {
            git_repository_free(repo);
            return R::failure(tip.error);
        }
    return R::success(std::shared_ptr<HistoryRepository>(new GitHistoryRepository(repo)));
}

Result<bool> GitHistoryRepository::matches(const QString &name, const QString &dir) const
{
    const auto tip = tipOf(m_repo, kConfigurationsRef);
    if (!tip.ok)
        return Result<bool>::failure(tip.error);
    const Result<git_oid> now = folderTree(m_repo, dir, false, m_hashed);
    if (!now.ok)
        return Result<bool>::failure(now.error);
    if (!tip.value)
        return Result<bool>::success(isEmptyTree(now.value));
    const auto folder = folderOf(m_repo, *tip.value, name);
    if (!folder.ok)
        return Result<bool>::failure(folder.error);
    return Result<bool>::success(folder.value ? git_oid_equal(&*folder.value, &now.value)
                                              : isEmptyTree(now.value));
}

Result<QString> GitHistoryRepository::commitFiles(const QString &name, const QString &dir,
                                                  const QString &author, const QString &message,
                                                  bool allowEmpty)
{
    const Result<git_oid> folder = folderTree(m_repo, dir, true, m_hashed);
    if (!folder.ok)
        return Result<QString>::failure(folder.error);
    for (int attempt = 0; attempt < kRetries; ++attempt) {
        const auto tip = tipOf(m_repo, kConfigurationsRef);
        if (!tip.ok)
            return Result<QString>::failure(tip.error);
        if (!allowEmpty) {
            const auto was = tip.value ? folderOf(m_repo, *tip.value, name)
                                       : Result<std::optional<git_oid>>::success(std::nullopt);
            if (!was.ok)
                return Result<QString>::failure(was.error);
            if (was.value ? git_oid_equal(&*was.value, &folder.value) : isEmptyTree(folder.value))
                return Result<QString>::success(QString());
        }
        const Result<git_oid> root = rootWith(m_repo, tip.value, name, folder.value);
        if (!root.ok)
            return Result<QString>::failure(root.error);
        const Result<git_oid> commit = commitTree(m_repo, root.value, tip.value, author, message);
        if (!commit.ok)
            return Result<QString>::failure(commit.error);
        const Result<bool> moved = moveRef(m_repo, kConfigurationsRef, tip.value, commit.value);
        if (!moved.ok)
            return Result<QString>::failure(moved.error);
        if (moved.value) {
            packWhenMany(m_repo, commit.value);
            return Result<QString>::success(revOf(&commit.value));
        }
        QThread::msleep(5);
    }
    return Result<QString>::failure(tx(HistoryText::Busy));
}

Result<QList<HistoryCommit>> GitHistoryRepository::log(const QString &name, int limit) const
{
    using R = Result<QList<HistoryCommit>>;
    QList<HistoryCommit> commits;
    const auto tip = tipOf(m_repo, kConfigurationsRef);
    if (!tip.ok)
        return R::failure(tip.error);
    if (!tip.value)
        return R::success(commits);
    RevWalk walk;
    if (const int rc = git_revwalk_new(walk.out(), m_repo); rc < 0)
        return failed<QList<HistoryCommit>>(rc);
    if (const int rc = git_revwalk_push(walk, &*tip.value); rc < 0)
        return failed<QList<HistoryCommit>>(rc);
    const QByteArray trailer = trailerLine(name);
    git_oid id;
    int rc = 0;
    while ((rc = git_revwalk_next(&id, walk)) == 0) {
        Commit commit;
        if (const int looked = git_commit_lookup(commit.out(), m_repo, &id); looked < 0)
            return failed<QList<HistoryCommit>>(looked);
        if (!name.isEmpty() && !namesConfiguration(git_commit_message(commit), trailer))
            continue;
        commits << commitEntry(commit);
        if (limit > 0 && commits.size() >= limit)
            break;
    }
    if (rc < 0 && rc != GIT_ITEROVER)
        return failed<QList<HistoryCommit>>(rc);
    return R::success(commits);
}

Result<QString> GitHistoryRepository::resolve(const QString &name, const QString &rev) const
{
    if (rev.startsWith(u'~')) {
        bool number = false;
        const int back = rev.mid(1).toInt(&number);
        if (!number || back < 0)
            return Result<QString>::failure(tx(HistoryText::NoRevision, {name, rev}));
        const auto commits = log(name, back + 1);
        if (!commits.ok)
            return Result<QString>::failure(commits.error);
        if (commits.value.size() <= back)
            return Result<QString>::failure(tx(HistoryText::NoRevision, {name, rev}));
        return Result<QString>::success(commits.value.at(back).rev);
    }
    git_oid prefix;
    Commit commit;
    const QByteArray hex = rev.toLatin1();
    if (hex.size() < 4 || git_oid_fromstrn(&prefix, hex.constData(), size_t(hex.size())) < 0
        || git_commit_lookup_prefix(commit.out(), m_repo, &prefix, size_t(hex.size())) < 0
        || !namesConfiguration(git_commit_message(commit), trailerLine(name)))
        return Result<QString>::failure(tx(HistoryText::NoRevision, {name, rev}));
    return Result<QString>::success(revOf(git_commit_id(commit)));
}

Result<RevisionFiles> GitHistoryRepository::filesAt(const QString &name, const QString &rev) const
{
    using R = Result<RevisionFiles>;
    const Result<QString> resolved = resolve(name, rev);
    if (!resolved.ok)
        return R::failure(resolved.error);
    git_oid prefix;
    Commit commit;
    Tree root;
    git_oid_fromstrn(&prefix, resolved.value.toLatin1().constData(), kRevDigits);
    if (const int rc = git_commit_lookup_prefix(commit.out(), m_repo, &prefix, kRevDigits); rc < 0)
        return failed<RevisionFiles>(rc);
    if (const int rc = git_commit_tree(root.out(), commit); rc < 0)
        return failed<RevisionFiles>(rc);
    RevisionFiles files;
    for (const QString &fileName : historyFileNames()) {
        TreeEntry entry;
        if (git_tree_entry_bypath(entry.out(), root, (name + u'/' + fileName).toUtf8().constData()) < 0)
            continue;
        Blob blob;
        if (const int rc = git_blob_lookup(blob.out(), m_repo, git_tree_entry_id(entry)); rc < 0)
            return failed<RevisionFiles>(rc);
        files.append({fileName, QByteArray(static_cast<const char *>(git_blob_rawcontent(blob)),
                                           qsizetype(git_blob_rawsize(blob)))});
    }
    return R::success(files);
}

namespace {

// The deployment log as the tip of its branch holds it.
Result<QByteArray> deploymentLog(git_repository *repo, const std::optional<git_oid> &tip)
{
    if (!tip)
        return Result<QByteArray>::success(QByteArray());
    Tree tree;
    if (const Result<> read = readTree(repo, *tip, tree); !read.ok)
        return Result<QByteArray>::failure(read.error);
    const git_tree_entry *entry = git_tree_entry_byname(tree, kDeploymentsFile);
    if (!entry)
        return Result<QByteArray>::success(QByteArray());
    Blob blob;
    if (const int rc = git_blob_lookup(blob.out(), repo, git_tree_entry_id(entry)); rc < 0)
        return failed<QByteArray>(rc);
    return Result<QByteArray>::success(
        QByteArray(static_cast<const char *>(git_blob_rawcontent(blob)), qsizetype(git_blob_rawsize(blob))));
}

} // namespace

Result<> GitHistoryRepository::appendDeployment(const DeploymentRecord &record)
{
    for (int attempt = 0; attempt < kRetries; ++attempt) {
        const auto tip = tipOf(m_repo, kDeploymentsRef);
        if (!tip.ok)
            return Result<>::failure(tip.error);
        const Result<QByteArray> was = deploymentLog(m_repo, tip.value);
        if (!was.ok)
            return Result<>::failure(was.error);
        const QByteArray now = was.value + deploymentJsonLine(record) + '\n';
        git_oid blob;
        TreeBuilder builder;
        if (const int rc = git_blob_create_from_buffer(&blob, m_repo, now.constData(), size_t(now.size()));
            rc < 0)
            return failed(rc);
        if (const int rc = git_treebuilder_new(builder.out(), m_repo, nullptr); rc < 0)
            return failed(rc);
        if (const int rc =
                git_treebuilder_insert(nullptr, builder, kDeploymentsFile, &blob, GIT_FILEMODE_BLOB);
            rc < 0)
            return failed(rc);
        const Result<git_oid> tree = writeTree(builder);
        if (!tree.ok)
            return Result<>::failure(tree.error);
        const QString message = QStringLiteral("%1 to %2: %3\n\n%4%1\n")
                                    .arg(record.configuration, record.address,
                                         record.ok ? QStringLiteral("ok") : QStringLiteral("failed"),
                                         historyConfigurationTrailer());
        const Result<git_oid> commit = commitTree(m_repo, tree.value, tip.value, record.user, message);
        if (!commit.ok)
            return Result<>::failure(commit.error);
        const Result<bool> moved = moveRef(m_repo, kDeploymentsRef, tip.value, commit.value);
        if (!moved.ok)
            return Result<>::failure(moved.error);
        if (moved.value) {
            packWhenMany(m_repo, commit.value);
            return Result<>::success();
        }
        QThread::msleep(5);
    }
    return Result<>::failure(tx(HistoryText::Busy));
}

Result<QList<DeploymentRecord>> GitHistoryRepository::deployments() const
{
    using R = Result<QList<DeploymentRecord>>;
    const auto tip = tipOf(m_repo, kDeploymentsRef);
    if (!tip.ok)
        return R::failure(tip.error);
    const Result<QByteArray> bytes = deploymentLog(m_repo, tip.value);
    if (!bytes.ok)
        return R::failure(bytes.error);
    QList<DeploymentRecord> records;
    const QList<QByteArray> lines = bytes.value.split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (line->isEmpty())
            continue;
        const Result<DeploymentRecord> record = deploymentFromJson(*line);
        if (!record.ok)
            return R::failure(record.error);
        records << record.value;
    }
    return R::success(records);
}
