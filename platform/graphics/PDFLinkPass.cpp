/*
 * Builds one PDF in memory from several: the pages of the parts go into the first part's document
 * in the order asked for, and equal fonts and pictures are then shared. After that come the name
 * tree, the link annotations and the outline, and the result is written to a string. Failures are
 * exceptions or messages inside, and reach the caller as a returned text, where empty means
 * success. Merging has to follow joining, because it compares and redirects object numbers of the
 * joined document.
 */
#include "platform/graphics/PDFLinkPass.h"

// Only the shared-pointer interfaces of libqpdf are used.
#define POINTERHOLDER_TRANSITION 4

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace pf::pdflinks {

namespace {

// Keeps one copy of each font and picture that several parts embed alike: they are compared by their whole content,
// the streams by their stored bytes, and every resource that names an equal one is pointed at the first.
class ResourceMerger {
 public:
  // The maps outlive a call, so one merger has to take the document's pages in turn; the first
  // copy met is the one kept.
  void mergePage(QPDFObjectHandle page) { mergeResources(page.getKey("/Resources"), 0); }

 private:
  // Bounds two recursions differently: key() throws beyond it and the whole pass fails, while
  // mergeResources() just stops and leaves deeper resources unmerged.
  static constexpr int kDeepest = 64;

  // The content of an object as a string that equal objects share.
  std::string key(QPDFObjectHandle object, int depth) {
    if (depth > kDeepest) throw std::runtime_error("The PDF nests its fonts too deeply.");
    if (object.isIndirect()) {
      const QPDFObjGen id = object.getObjGen();
      auto found = keys_.find(id);
      if (found != keys_.end()) return found->second;
      // The entry must be there before the descent, or a font whose parts refer back to it would
      // recurse until the depth limit. Object numbers differ between copies, so fonts with such a
      // cycle stay apart.
      keys_.emplace(id, "@" + id.unparse());  // a cycle reads as the object's number
      std::string content = contentKey(object, depth);
      // Replaces the placeholder, so an object reached again from elsewhere costs a lookup instead
      // of a second walk.
      keys_[id] = content;
      return content;
    }
    return contentKey(object, depth);
  }

  std::string contentKey(QPDFObjectHandle object, int depth) {
    if (object.isStream()) {
      // The stored bytes and the dictionary without /Length, which a stream copied from another file may lack.
      std::shared_ptr<Buffer> data = object.getRawStreamData();
      // Only the copy loses /Length; the stream's own dictionary is left as it was.
      QPDFObjectHandle dictionary = object.getDict().shallowCopy();
      dictionary.removeKey("/Length");
      // The size before the bytes tells where they end, so data cannot be mistaken for what
      // follows it. An empty dictionary with the data abc gives S<<>>3:abc.
      std::string out = "S" + key(dictionary, depth + 1) + std::to_string(data->getSize()) + ":";
      out.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
      return out;
    }
    if (object.isDictionary()) {
      std::string out = "<<";
      // getKeys() answers a sorted set, so the order of entries in the file makes no difference:
      // /B 2 /A 1 reads as <</A 1 /B 2 >>.
      for (const std::string& name : object.getKeys()) out += name + " " + key(object.getKey(name), depth + 1) + " ";
      return out + ">>";
    }
    if (object.isArray()) {
      std::string out = "[";
      for (int i = 0; i < object.getArrayNItems(); ++i) out += key(object.getArrayItem(i), depth + 1) + " ";
      return out + "]";
    }
    return object.unparse();
  }

  void mergeResources(QPDFObjectHandle resources, int depth) {
    if (!resources.isDictionary() || depth > kDeepest) return;
    QPDFObjectHandle fonts = resources.getKey("/Font");
    if (fonts.isDictionary()) {
      for (const std::string& name : fonts.getKeys()) {
        QPDFObjectHandle font = fonts.getKey(name);
        // A font written directly in the resources has no object number that another resource
        // could refer to.
        if (!font.isIndirect()) continue;
        // emplace() leaves an existing entry alone, so kept is the first font with this content,
        // whether or not it is this one.
        auto [kept, added] = fonts_.emplace(key(font, 0), font);
        // If equal fonts are objects 7 and 31 and 7 came first, the name for 31 now refers to 7.
        // QPDFWriter writes only what can be reached, so 31 drops out once nothing names it. The
        // number test skips a font met again under its own number.
        if (!added && kept->second.getObjGen() != font.getObjGen()) fonts.replaceKey(name, kept->second);
      }
    }
    // Forms and patterns drawn on the page have resources of their own; pictures are kept once.
    for (const char* kind : {"/XObject", "/Pattern"}) {
      QPDFObjectHandle objects = resources.getKey(kind);
      if (!objects.isDictionary()) continue;
      for (const std::string& name : objects.getKeys()) {
        QPDFObjectHandle object = objects.getKey(name);
        // Shading patterns are plain dictionaries and are passed over; forms and tiling patterns
        // are streams.
        if (!object.isStream() || !object.isIndirect()) continue;
        if (object.getDict().getKey("/Subtype").isNameAndEquals("/Image")) {
          auto [kept, added] = pictures_.emplace(key(object, 0), object);
          if (!added && kept->second.getObjGen() != object.getObjGen()) objects.replaceKey(name, kept->second);
          continue;
        }
        // A form used on many pages is walked once, and one that leads back to itself ends here.
        if (!visited_.insert(object.getObjGen()).second) continue;
        mergeResources(object.getDict().getKey("/Resources"), depth + 1);
      }
    }
  }

  // By object number, so the keys hold for a single document only.
  std::map<QPDFObjGen, std::string> keys_;
  // Keyed by the full content and not a hash, so two different fonts can never collide.
  std::map<std::string, QPDFObjectHandle> fonts_;
  std::map<std::string, QPDFObjectHandle> pictures_;
  std::set<QPDFObjGen> visited_;
};

// The outline entries as a tree of outline item dictionaries under the catalogue's /Outlines; an entry goes under
// the last entry before it whose level is lower.
void addOutline(QPDF& pdf, const std::vector<QPDFPageObjectHelper>& pages, const std::vector<PageSize>& pageSizes,
                const std::vector<OutlineItem>& outline) {
  struct Node {
    QPDFObjectHandle item;
    int level;
    // Indexes into nodes, which stay good when the vector grows and moves its elements.
    std::vector<size_t> children;
    int descendants = 0;
  };
  std::vector<Node> nodes;
  std::vector<size_t> top;
  // Levels rise strictly along it. For levels 0, 1, 2, 1 it becomes [0], [0 1], [0 1 2], and then
  // [0 3]: the last entry closes 2 and 1 and goes under 0.
  std::vector<size_t> open;  // the path of the last entry added
  auto number = [](double value) { return QPDFObjectHandle::newReal(value, 2); };
  for (const OutlineItem& entry : outline) {
    // A skipped entry never joins the path, so deeper entries after it go under an earlier one.
    if (entry.page >= pages.size()) continue;
    QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(entry.title));
    // The null in place of a zoom factor keeps the reader's current zoom.
    item.replaceKey("/Dest", QPDFObjectHandle::newArray({pages[entry.page].getObjectHandle(),
                                                        QPDFObjectHandle::newName("/XYZ"), number(entry.x),
                                                        number(pageSizes[entry.page].height - entry.y),
                                                        QPDFObjectHandle::newNull()}));
    while (!open.empty() && nodes[open.back()].level >= entry.level) open.pop_back();
    const size_t index = nodes.size();
    nodes.push_back(Node{item, entry.level, {}, 0});
    if (open.empty())
      top.push_back(index);
    else
      nodes[open.back()].children.push_back(index);
    // Before the push, so that an entry does not count itself. With levels 0, 1, 2, 1 the first
    // entry ends with 3 descendants and the second with 1.
    for (size_t ancestor : open) nodes[ancestor].descendants++;
    open.push_back(index);
  }
  // Without entries the catalogue stays untouched; link() also relies on a list that is not empty,
  // as it takes its front and back.
  if (top.empty()) return;
  QPDFObjectHandle root = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
  root.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
  // Chains siblings both ways and gives the parent its two ends, which is how a viewer walks the
  // tree.
  auto link = [&](QPDFObjectHandle parent, const std::vector<size_t>& children) {
    for (size_t i = 0; i < children.size(); ++i) {
      QPDFObjectHandle item = nodes[children[i]].item;
      item.replaceKey("/Parent", parent);
      if (i > 0) item.replaceKey("/Prev", nodes[children[i - 1]].item);
      if (i + 1 < children.size()) item.replaceKey("/Next", nodes[children[i + 1]].item);
    }
    parent.replaceKey("/First", nodes[children.front()].item);
    parent.replaceKey("/Last", nodes[children.back()].item);
  };
  link(root, top);
  // Each item is open, so the visible total is simply the number of entries.
  root.replaceKey("/Count", QPDFObjectHandle::newInteger(int64_t(nodes.size())));
  for (Node& node : nodes) {
    if (node.children.empty()) continue;
    link(node.item, node.children);
    // A positive count marks the item as open; a negative one would show it closed.
    node.item.replaceKey("/Count", QPDFObjectHandle::newInteger(node.descendants));
  }
  pdf.getRoot().replaceKey("/Outlines", root);
  // Asks the viewer to show the outline panel when the document opens.
  pdf.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
}

// Adds the destinations, links and outline to the pages of pdf and writes it to output.
std::string writeWithLinks(QPDF& pdf, const std::vector<PageSize>& pageSizes,
                           const std::vector<Destination>& destinations, const std::vector<Link>& links,
                           const std::vector<OutlineItem>& outline, std::string& output) {
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
  // From here on a page number below pages.size() is a valid index into pageSizes too.
  if (pages.size() != pageSizes.size()) return "The PDF pages do not match the pages drawn.";
  // Page space has y downward from the page's top; PDF space upward from its bottom.
  auto pdfY = [&pageSizes](size_t page, double y) { return pageSizes[page].height - y; };
  auto number = [](double value) { return QPDFObjectHandle::newReal(value, 2); };

  if (!destinations.empty()) {
    std::vector<const Destination*> sorted;
    for (const Destination& d : destinations) sorted.push_back(&d);
    // Name-tree keys are ordered by their bytes.
    std::sort(sorted.begin(), sorted.end(), [](const Destination* a, const Destination* b) { return a->name < b->name; });
    // One flat array in which each name is followed by its destination.
    QPDFObjectHandle names = QPDFObjectHandle::newArray();
    for (const Destination* d : sorted) {
      if (d->page >= pages.size()) continue;
      names.appendItem(QPDFObjectHandle::newString(d->name));
      names.appendItem(QPDFObjectHandle::newArray({pages[d->page].getObjectHandle(), QPDFObjectHandle::newName("/XYZ"),
                                                   number(d->x), number(pdfY(d->page, d->y)),
                                                   QPDFObjectHandle::newNull()}));
    }
    QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
    tree.replaceKey("/Names", names);
    QPDFObjectHandle root = pdf.getRoot();
    // An existing /Names dictionary keeps its other trees; only /Dests is replaced.
    QPDFObjectHandle nameDictionary = root.getKey("/Names");
    if (!nameDictionary.isDictionary()) {
      nameDictionary = QPDFObjectHandle::newDictionary();
      root.replaceKey("/Names", nameDictionary);
    }
    nameDictionary.replaceKey("/Dests", pdf.makeIndirectObject(tree));
  }

  for (const Link& link : links) {
    if (link.page >= pages.size()) continue;
    QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
    annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    annotation.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
    // Turning y round swaps the edges, so maxY gives the lower one. On a page 842 high, minY 100
    // and maxY 120 become 742 and 722, and 722 goes first.
    annotation.replaceKey("/Rect", QPDFObjectHandle::newArray({number(link.minX), number(pdfY(link.page, link.maxY)),
                                                               number(link.maxX), number(pdfY(link.page, link.minY))}));
    // Without this entry the default is a visible frame one unit wide.
    annotation.replaceKey("/Border", QPDFObjectHandle::newArray({number(0), number(0), number(0)}));
    QPDFObjectHandle page = pages[link.page].getObjectHandle();
    annotation.replaceKey("/P", page);
    // A destination wins over a URL when both are set. Its bytes must equal a key of the name tree
    // for the link to lead anywhere.
    if (!link.destination.empty()) {
      annotation.replaceKey("/Dest", QPDFObjectHandle::newString(link.destination));
    } else {
      QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
      action.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
      action.replaceKey("/URI", QPDFObjectHandle::newString(link.url));
      annotation.replaceKey("/A", action);
    }
    // Annotations the page already has are kept, and the new one goes after them.
    QPDFObjectHandle annotations = page.getKey("/Annots");
    if (!annotations.isArray()) {
      annotations = QPDFObjectHandle::newArray();
      page.replaceKey("/Annots", annotations);
    }
    annotations.appendItem(pdf.makeIndirectObject(annotation));
  }

  addOutline(pdf, pages, pageSizes, outline);

  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  // The drawn streams are already compressed: copy them as they are rather than inflate and deflate each again.
  writer.setDecodeLevel(qpdf_dl_none);
  writer.write();
  // The buffer exists only after write() has finished.
  std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  output.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
  return {};
}

}  // namespace

// output is assigned as the last step, so it keeps its former content when a message is returned.
std::string addDestinationsAndLinks(const std::vector<std::string>& parts,
                                    const std::vector<std::pair<size_t, size_t>>& order,
                                    const std::vector<PageSize>& pageSizes,
                                    const std::vector<Destination>& destinations, const std::vector<Link>& links,
                                    std::string& output, const std::vector<OutlineItem>& outline) {
  try {
    if (parts.empty()) return "The PDF has no pages.";
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    // The library reads from this memory without copying it, so parts must stay unchanged until
    // the result is written.
    pdf.processMemoryFile("pages", parts[0].data(), parts[0].size());
    QPDFPageDocumentHelper document(pdf);
    // The other parts are read until the whole is written: their pages' streams are copied from them then.
    std::vector<std::unique_ptr<QPDF>> others;
    // A single part keeps its own page order, and order is not read.
    if (parts.size() > 1) {
      // The handles are collected before the pages are removed, so the indexes in order count
      // pages as the part had them.
      std::vector<std::vector<QPDFPageObjectHelper>> partPages{document.getAllPages()};
      for (size_t k = 1; k < parts.size(); ++k) {
        auto& part = others.emplace_back(std::make_unique<QPDF>());
        part->setSuppressWarnings(true);
        part->processMemoryFile("part", parts[k].data(), parts[k].size());
        partPages.push_back(QPDFPageDocumentHelper(*part).getAllPages());
      }
      for (QPDFPageObjectHelper& page : partPages[0]) document.removePage(page);
      for (const auto& [part, index] : order) {
        if (part >= partPages.size() || index >= partPages[part].size()) return "The PDF parts do not hold the pages drawn.";
        // false appends at the end, so the pages finish in the sequence of order.
        document.addPage(partPages[part][index], false);
      }
      ResourceMerger merger;
      for (QPDFPageObjectHelper& page : document.getAllPages()) merger.mergePage(page.getObjectHandle());
    }
    return writeWithLinks(pdf, pageSizes, destinations, links, outline, output);
  } catch (const std::exception& e) {
    std::string what = e.what();
    // An exception without text must not come back empty, since the caller would take that for
    // success.
    return what.empty() ? std::string("The PDF library failed.") : what;
  }
}

}  // namespace pf::pdflinks
