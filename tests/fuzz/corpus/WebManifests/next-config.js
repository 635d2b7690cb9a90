module.exports = { distDir: 'build-out', output: 'export' }
