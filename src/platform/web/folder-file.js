// The child's files as one file a grown-up can keep and load back on another device: the game's
// folder in the browser's storage (/save) packed as a tar archive, the same files the window keeps in
// its folder. Only plain file names are packed and unpacked; an archive that is anything else is
// refused whole with the reason, and nothing is changed.
//   numoraFolderFile.download()            offers numora-files.tar to save
//   numoraFolderFile.pack() / unpack(bytes) the archive's bytes from the folder's files, and back
//   numoraFolderFile.load(file)            replaces the folder with the archive's files
//   numoraFolderFile.offer(name, blob)     offers any file to save
'use strict';
var numoraFolderFile = (function () {
  var Folder = '/save';
  var Block = 512;
  var LargestFile = 16 * 1024 * 1024;
  var PlainName = /^[A-Za-z0-9_-][A-Za-z0-9._-]{0,99}$/;

  function folderFiles(fs) {
    return fs.readdir(Folder).filter(function (name) {
      return name[0] !== '.' && PlainName.test(name) && fs.isFile(fs.stat(Folder + '/' + name).mode);
    });
  }

  function writeText(header, offset, length, text) {
    for (var i = 0; i < text.length && i < length; i++) header[offset + i] = text.charCodeAt(i);
  }
  function octal(value, digits) {
    var text = value.toString(8);
    while (text.length < digits) text = '0' + text;
    return text;
  }
  function checksum(header) {
    var sum = 0;
    for (var i = 0; i < Block; i++) sum += i >= 148 && i < 156 ? 32 : header[i];
    return sum;
  }

  // files: [{name, bytes (Uint8Array), mtime (seconds)}] -> Uint8Array of a ustar archive.
  function packFiles(files) {
    var size = 2 * Block;
    files.forEach(function (file) { size += Block + Math.ceil(file.bytes.length / Block) * Block; });
    var archive = new Uint8Array(size), at = 0;
    files.forEach(function (file) {
      var header = archive.subarray(at, at + Block);
      writeText(header, 0, 100, file.name);
      writeText(header, 100, 8, '0000644\0');
      writeText(header, 108, 8, '0000000\0');
      writeText(header, 116, 8, '0000000\0');
      writeText(header, 124, 12, octal(file.bytes.length, 11) + '\0');
      writeText(header, 136, 12, octal(Math.max(0, Math.floor(file.mtime)), 11) + '\0');
      header[156] = 48;  // '0', a regular file
      writeText(header, 257, 8, 'ustar\u000000');
      writeText(header, 148, 8, octal(checksum(header), 6) + '\0 ');
      archive.set(file.bytes, at + Block);
      at += Block + Math.ceil(file.bytes.length / Block) * Block;
    });
    return archive;
  }

  function readText(bytes, offset, length) {
    var text = '';
    for (var i = 0; i < length && bytes[offset + i]; i++) text += String.fromCharCode(bytes[offset + i]);
    return text;
  }
  function readOctal(bytes, offset, length) {
    var text = readText(bytes, offset, length).trim();
    return /^[0-7]+$/.test(text) ? parseInt(text, 8) : NaN;
  }

  // Uint8Array of an archive -> [{name, bytes}]; throws an Error saying what is wrong.
  function unpack(bytes) {
    var files = [], at = 0;
    var refuse = function (why) { throw new Error('This is not a file of Brinwick\'s saved files: ' + why + '.'); };
    while (true) {
      if (at + Block > bytes.length) refuse('it ends too early');
      var header = bytes.subarray(at, at + Block);
      if (header.every(function (byte) { return byte === 0; })) break;
      if (readText(header, 257, 5) !== 'ustar') refuse('it is no tar archive');
      if (readOctal(header, 148, 8) !== checksum(header)) refuse('it is damaged');
      // A folder's archive made with tar -C FOLDER . names its files ./NAME, and the folder itself.
      var name = readText(header, 0, 100).replace(/^\.\//, ''), size = readOctal(header, 124, 12), kind = header[156];
      if (kind === 53 && (name === '' || name === '.') && size === 0) {
        at += Block;
        continue;
      }
      if (kind !== 48 && kind !== 0) refuse(name + ' is not a plain file');
      if (!PlainName.test(name) || readText(header, 345, 155)) refuse('it holds ' + JSON.stringify(name) + ', which is no plain file name');
      if (!(size <= LargestFile)) refuse(name + ' is too large');
      if (at + Block + size > bytes.length) refuse(name + ' is cut short');
      files.push({ name: name, bytes: bytes.slice(at + Block, at + Block + size) });
      at += Block + Math.ceil(size / Block) * Block;
    }
    if (files.length === 0) refuse('it holds no file');
    return files;
  }

  function pack() {
    var fs = Module.FS;
    return packFiles(folderFiles(fs).map(function (name) {
      var path = Folder + '/' + name;
      return { name: name, bytes: fs.readFile(path), mtime: fs.stat(path).mtime.getTime() / 1000 };
    }));
  }

  // Offers blob to save as name, as the browser saves what a link downloads (the Progress panel's
  // files too).
  function offer(name, blob) {
    var url = URL.createObjectURL(blob);
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }

  function download() { offer('numora-files.tar', new Blob([pack()], { type: 'application/x-tar' })); }

  // The folder's files are replaced by the archive's once the game has stopped (it saves its own
  // first); the page then starts again with them. done(error) on a refused archive, nothing changed.
  function load(file, done) {
    file.arrayBuffer().then(function (buffer) {
      var files = unpack(new Uint8Array(buffer));
      Module.numoraStop(function () {
        var fs = Module.FS;
        folderFiles(fs).forEach(function (name) { fs.unlink(Folder + '/' + name); });
        files.forEach(function (entry) { fs.writeFile(Folder + '/' + entry.name, entry.bytes); });
        // What this tab held over as it was hidden is older than the files brought.
        Module.numoraStorage.forgetHeldOver();
        Module.numoraStorage.save();
        Module.numoraStorage.afterSaves(function () { location.reload(); });
      });
      done(null);
    }).catch(function (error) { done(error); });
  }

  return { pack: pack, unpack: unpack, download: download, load: load, offer: offer };
})();
