/*
 * Import opens a reader for the chosen format, turns errors raised while opening into messages,
 * and passes the reader to ImportFrom. ImportFrom takes items one at a time, settles each
 * duplicate by policy against the batch's name index, resolves category names, and saves each
 * tavlet through an ImportBatch. An error while reading the source ends the loop, but what was
 * read is still committed before the message is shown. An error while writing drops the batch
 * instead. FailWith marks a result failed and shows its text.
 */
#include "TTextImport.h"

#include "ImportBatch.h"
#include "ImportFormatError.h"
#include "TaggedTextSource.h"

#include "common/TCodePage.h"

#include <map>
#include <memory>

namespace tavlets::store {

using platform::FileIOError;

namespace {

const std::string FormatErrorText =
    "Importing was interrupted due to a formatting error in the file.";
const std::string CorrectText = "Please correct the file and try again.";

} // namespace

std::string TTextImport::CaptionOf(ImportFormat format) {
    switch (format) {
    case ImportFormat::Ascii:
        return "Tavlets Import ASCII Error";
    case ImportFormat::Tagged:
        return "Tavlets Import Text Error";
    case ImportFormat::Csv:
        return "Tavlets Import CSV Error";
    case ImportFormat::AutoCorrect:
        return "Tavlets Import AutoCorrect Error";
    case ImportFormat::Espanso:
        return "Tavlets Import espanso Error";
    case ImportFormat::AutoHotkey:
        return "Tavlets Import AutoHotkey Error";
    case ImportFormat::Beeftext:
        return "Tavlets Import Beeftext Error";
    case ImportFormat::AutoKey:
        return "Tavlets Import AutoKey Error";
    }
    // A value outside the listed formats gets the generic caption.
    return "Tavlets Import Error";
}

TTavletHead TTextImport::NewHead(const ImportItem& item, const ImportDefaults& defaults) {
    TTavletHead head = item.Head;
    // Each tavlet starts from the defaults: enabled, using the global settings, with the import's
    // category.
    head.Enabled = 1;
    head.ReplLen = static_cast<std::uint32_t>(item.Text.size());
    head.UseClipboard = defaults.Execution == 0 ? 1 : 0;
    head.CaseMode = defaults.CaseSensitive;
    head.OldKeyDelay = 0;
    head.KeyDelay = defaults.TextDelay;
    head.UseGlobal = 1;
    head.CategoryId = defaults.TargetCategory();
    head.NoRemove = defaults.NoRemove ? 1 : 0;
    // RichText is set only when the source marks rich text by content and the text really begins
    // with "{\rtf"; other text stays plain.
    head.RichText = item.RichByText && item.Text.starts_with("{\\rtf") ? 1 : 0;
    const ImportItemSettings& own = item.Settings;
    // Own settings for either case or removal switch off the global settings. The one the item
    // lacks takes its default so the record stays complete. For example, an item with only
    // CaseMode set gets UseGlobal 0, its own case mode and the default NoRemove.
    if (own.CaseMode || own.NoRemove) {
        head.UseGlobal = 0;
        head.CaseMode = own.CaseMode.value_or(defaults.CaseSensitive);
        head.NoRemove = own.NoRemove.value_or(defaults.NoRemove) ? 1 : 0;
    }
    // An item's own clipboard choice counts only when Execution is not 0; with Execution 0 the
    // clipboard stays on whatever the item says.
    if (own.UseClipboard && defaults.Execution != 0) {
        head.UseClipboard = *own.UseClipboard ? 1 : 0;
    }
    if (own.KeyDelay) {
        head.KeyDelay = *own.KeyDelay;
    }
    // A disabled item overrides the Enabled set above.
    if (own.Disabled) {
        head.Enabled = 0;
    }
    return head;
}

DuplicateAnswer AskDuplicate(UserPrompt& prompt, const std::string& name) {
    ChoiceQuestion question;
    question.caption = "Duplicate Tavlet Found";
    question.message =
        "The tavlet, \"" + AnsiCodePage().ToUtf8(name) + "\", conflicts with an existing tavlet.";
    question.text = "What would you like to do with this tavlet?";
    question.options = {"Import as a duplicate", "Replace existing tavlet", "Ignore this tavlet"};
    // The first option, import as a duplicate, is preselected.
    question.preset = 0;
    const std::optional<int> answer = prompt.Choose(question);
    // Closing the question without a choice counts as Cancel.
    if (!answer) {
        return DuplicateAnswer::Cancel;
    }
    switch (*answer) {
    case 1:
        return DuplicateAnswer::Replace;
    case 2:
        return DuplicateAnswer::Ignore;
    // Index 0, and any index outside the three options, imports as a duplicate.
    default:
        return DuplicateAnswer::Duplicate;
    }
}

std::int32_t TTextImport::CategoryNamed(ImportBatch& batch, TDataFile& file,
                                        const std::string& target, const std::string& name) {
    const std::int32_t own = defaults_.TargetCategory();
    // New categories go below the import's own category when one is set (an id of 0 or more), and
    // otherwise at the top level.
    const std::int32_t parent = own >= 0 ? own : CatTopLevel;
    TCatRec wanted;
    wanted.Name.Assign(name); // cut to the length a category name has
    // Matching uses the cut name, so a long source name finds the category that an earlier item of
    // the same name already made.
    const std::string cut = wanted.Name.Str();
    for (const TCatRec& c : file.GetCategories()) {
        if (c.ParentID == parent && AnsiCodePage().SameText(c.Name.Str(), cut)) {
            return c.ID;
        }
    }
    batch.Commit();
    const std::int32_t made = db_.NewCategory(target, cut, parent);
    // When the category cannot be made, the import's own category is used, which may itself be a
    // negative id.
    return made >= 0 ? made : own;
}

void TTextImport::FailWith(ImportResult& result, const std::string& caption,
                           const std::string& text) {
    result.failed = true;
    result.error = text;
    prompt_.ShowError(caption, text);
}

ImportResult TTextImport::Import(const std::string& target, ImportFormat format,
                                 const std::string& source, int policy,
                                 const ImportProgress& progress) {
    const std::string caption = CaptionOf(format);
    platform::FileSystem& files = db_.Files();
    std::unique_ptr<ImportSource> reader;
    ImportSummary summary;
    try {
        reader = OpenImportSource(files, source, format, defaults_.Suffixes, summary);
    } catch (const NotTaggedTextError&) {
        ImportResult result;
        FailWith(result, caption,
                 "The file, \"" + source + "\", does not appear to be a properly formatted file." +
                     "\r\n" + CorrectText);
        return result;
    } catch (const ImportFormatError& e) {
        ImportResult result;
        FailWith(result, caption, FormatErrorText + "\r\n" + e.Describe() + ".\r\n" + CorrectText);
        return result;
    } catch (const FileIOError& e) {
        ImportResult result;
        FailWith(result, caption,
                 std::string("The following error occurred while importing the file:\r\n") +
                     e.what());
        return result;
    }
    ImportResult result = ImportFrom(target, *reader, caption, policy, progress);
    // The summary gathered while opening is attached after the run, whatever its outcome.
    result.summary = std::move(summary);
    return result;
}

ImportResult TTextImport::ImportFrom(const std::string& target, ImportSource& source,
                                     const std::string& caption, int policy,
                                     const ImportProgress& progress) {
    TDataFile* file = db_.FindFile(target);
    if (!file) {
        ImportResult result;
        FailWith(result, caption, "The file, \"" + target + "\", is not open.");
        return result;
    }
    ImportBatch batch(db_, *file, target, BatchSize);
    ImportResult& result = batch.Result();
    std::string sourceError;                        // the source could not be read
    std::string formatError;                        // the source breaks its format
    std::map<std::string, std::int32_t> categories; // by the names the source gives
    try {
        // Begin is called here and again before each save, because the duplicate question and new
        // categories may commit the batch partway through the loop.
        batch.Begin();
        ImportItem item;
        for (;;) {
            try {
                // Read errors are caught inside the loop so that it ends normally, the pending
                // batch is committed, and the message comes after.
                if (!source.Next(item)) {
                    break;
                }
            } catch (const ImportFormatError& e) {
                formatError = e.Describe() + ".";
                break;
            } catch (const FileIOError& e) {
                sourceError = e.what();
                break;
            }
            const std::string name = item.Head.Name.Str();
            std::int32_t id = -1;
            // The index holds the target's rows and every tavlet added in this run, so duplicates
            // inside the source are caught too: with dpReplace, a source holding "btw" twice
            // writes the second over the record made for the first.
            const std::int32_t existing = batch.Names().Find(name);
            // A policy other than replace or prompt leaves id at -1, so the duplicate is saved as
            // a new record.
            if (existing >= 0 && policy == dpReplace) {
                id = existing;
            } else if (existing >= 0 && policy == dpPrompt) {
                // Nothing is held while the user thinks.
                batch.Commit();
                const DuplicateAnswer answer = AskDuplicate(prompt_, name);
                if (answer == DuplicateAnswer::Cancel) {
                    result.cancelled = true;
                    break;
                }
                if (answer == DuplicateAnswer::Ignore) {
                    ++result.ignored;
                    continue;
                }
                // Duplicate leaves id at -1, so a second tavlet of the same name is made.
                if (answer == DuplicateAnswer::Replace) {
                    id = existing;
                }
            }
            TTavletHead head = NewHead(item, defaults_);
            if (!item.Category.empty()) {
                // Results are cached by the source's category name, so CategoryNamed, with its
                // commit, runs once per distinct name; an item with no category keeps the one
                // NewHead gave.
                auto known = categories.find(item.Category);
                if (known == categories.end()) {
                    known = categories
                                .emplace(item.Category,
                                         CategoryNamed(batch, *file, target, item.Category))
                                .first;
                }
                head.CategoryId = known->second;
            }
            batch.Begin();
            // A new record for id -1, otherwise an overwrite of the existing one; imported tavlets
            // get no notes.
            const std::int32_t saved = file->SaveTavlet(id, head, item.Text, "");
            if (saved < 0) {
                throw ImportBatch::LockFailed();
            }
            if (id < 0) {
                // Only new records are added; a replaced record already has its entry under that
                // name.
                batch.Names().Add(name, saved);
            }
            batch.Saved(id >= 0, item.Text.size());
            // A true return stops after the tavlet just saved, which is kept.
            if (progress && progress(name)) {
                result.stopped = true;
                break;
            }
        }
        batch.Commit();
    } catch (const FileIOError& e) {
        batch.Drop();
        ImportResult failed = result;
        FailWith(failed, caption,
                 "The tavlets could not be written to the file, \"" + target +
                     "\", due to the following error:\r\n" + e.what() +
                     (failed.Saved() > 0 ? "\r\nThe " + std::to_string(failed.Saved()) +
                                               " tavlets imported before it are in the file."
                                         : ""));
        return failed;
    } catch (const ImportBatch::LockFailed&) {
        // No message is shown on this path; the text goes back only in the result's error field.
        batch.Drop();
        ImportResult failed = result;
        failed.failed = true;
        failed.error =
            "The file, \"" + target + "\", could not be opened for writing: " + file->LastError();
        return failed;
    }

    ImportResult done = result;
    // Each loop break sets at most one of the two errors, and either is shown only after the
    // commit, so the tavlets read before it are already in the file.
    if (!formatError.empty()) {
        FailWith(done, caption, FormatErrorText + "\r\n" + formatError + "\r\n" + CorrectText);
    } else if (!sourceError.empty()) {
        FailWith(done, caption,
                 "The following error occurred while importing the file:\r\n" + sourceError);
    }
    // A cancelled run skips this; a stopped run still does it, and a failed open is passed over
    // without a message.
    if (!done.cancelled) {
        // Shows what other programs changed meanwhile.
        if (file->OpenDataFile(dfm::Read)) {
            file->CloseDataFile();
        }
    }
    return done;
}

} // namespace tavlets::store
